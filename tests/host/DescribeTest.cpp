// Registration and global set-up as both hosts see them.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Json.h"
#include "host/ModuleRegistration.h"
#include "host/Session.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

using test::BuiltModule;

// Turns each format code into its text tag, keeping order and duplicates, so a failed comparison
// prints names such as "bgra" instead of raw numbers.
std::vector<std::string> Tags(const std::vector<uint32_t>& tags) {
  std::vector<std::string> out;
  for (uint32_t t : tags) out.push_back(PixelFormatTagText(t));
  return out;
}

// Registration needs no session: the module is asked directly and must answer with exactly one
// callback. The support address is only required to be non-empty, so its text can change without
// touching this test.
TEST(Describe, RegistrationReportsTheEffect) {
  const RegistrationInfo r = RegisterModule(BuiltModule());
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.callbacks, 1);
  EXPECT_EQ(r.name, "KOVA");
  EXPECT_EQ(r.match_name, "ADBE KOVA");
  EXPECT_EQ(r.category, "Ombrel Studio");
  EXPECT_EQ(r.entry, "EffectMain");
  EXPECT_EQ(HostCodeText(uint32_t(r.kind)), "eFKT");
  EXPECT_EQ(r.api_major, 13);
  EXPECT_EQ(r.api_minor, 28);
  EXPECT_EQ(r.reserved, 8);
  EXPECT_FALSE(r.support_url.empty());
}

// One row is a host, an optional missing suite and what global set-up must then report. A
// utility_version of 0 goes with the effect host, where no version of the suite is expected to be
// recorded.
struct GlobalSetupCase {
  Personality personality;
  const char* suite_off;  // "PF Utility Suite" version 9 switched off when set
  uint32_t out_flags, out_flags2;
  std::vector<std::string> formats;
  int utility_version;
};

class GlobalSetupByHost : public ::testing::TestWithParam<GlobalSetupCase> {};

TEST_P(GlobalSetupByHost, VersionFlagsFormatsAndUtilitySuite) {
  const GlobalSetupCase& c = GetParam();
  Session session(BuiltModule(), HostOptions{c.personality, 1});
  // The suite has to go before the command runs, because set-up makes its choice during that
  // command. With version 9 gone the third case expects version 4, while flags and formats stay as
  // in the second.
  if (c.suite_off) session.suites().Disable(c.suite_off, 9);
  const CommandResult r = session.Run(PF_Cmd_GLOBAL_SETUP);
  EXPECT_EQ(r.err, 0);
  EXPECT_EQ(r.out.my_version, 0x00091601u);
  EXPECT_EQ(uint32_t(r.out.out_flags), c.out_flags);
  EXPECT_EQ(uint32_t(r.out.out_flags2), c.out_flags2);
  // Vectors compare element by element, so the order in which the formats were added counts as
  // well as the set. In the effect host the list must be empty.
  EXPECT_EQ(Tags(session.record().pixel_formats()), c.formats);
  EXPECT_EQ(session.record().utility_suite_version(), c.utility_version);
  EXPECT_TRUE(r.unbalanced.empty());
}

const std::vector<std::string> kEditingFormats = {"bgra", "Bgra", "BGra", "BGaL", "vuya", "VUya"};

INSTANTIATE_TEST_SUITE_P(
    Hosts, GlobalSetupByHost,
    ::testing::Values(GlobalSetupCase{Personality::EffectHost, nullptr, 0x6F188200u, 0x2A801410u, {}, 0},
                      GlobalSetupCase{Personality::EditingHost, nullptr, 0x04000040u, 0x00000400u, kEditingFormats, 9},
                      GlobalSetupCase{Personality::EditingHost, "PF Utility Suite", 0x04000040u, 0x00000400u,
                                      kEditingFormats, 4}),
    [](const ::testing::TestParamInfo<GlobalSetupCase>& i) {
      // Test names within a suite must be unique. Both editing-host cases would otherwise share
      // one name, so the case with a suite switched off gets a suffix.
      return std::string(PersonalityName(i.param.personality)) + (i.param.suite_off ? "_utility4" : "");
    });

TEST(Describe, CommandPrintsTheJsonOfBothHosts) {
  const test::ExeResult ae = test::RunHostExe({"describe"});
  ASSERT_EQ(ae.status, 0) << ae.err;
  const Json a = Json::Parse(ae.out);
  EXPECT_EQ(a["registration"]["name"].AsString(), "KOVA");
  EXPECT_EQ(a["registration"]["kind"].AsString(), "eFKT");
  EXPECT_EQ(a["registration"]["result"].AsInt(), 0);
  EXPECT_EQ(a["global_setup"]["result"].AsInt(), 0);
  EXPECT_EQ(a["global_setup"]["my_version"].AsInt(), 0x00091601);
  EXPECT_EQ(a["global_setup"]["out_flags"].AsInt(), 0x6F188200);
  EXPECT_EQ(a["global_setup"]["out_flags2"].AsInt(), 0x2A801410);
  EXPECT_EQ(a["global_setup"]["pixel_formats"].size(), 0u);
  // The parsed value can't show how the number was written, so the raw text is searched. 595457 is
  // 0x00091601 in decimal.
  EXPECT_NE(ae.out.find("\"my_version\": 595457"), std::string::npos) << "numbers are JSON integers";

  // The command-line form of the third case above: name and version are joined by "@", and the
  // set-up must again settle on version 4.
  const test::ExeResult pr = test::RunHostExe({"describe", "--host", "premiere", "--without", "PF Utility Suite@9"});
  ASSERT_EQ(pr.status, 0) << pr.err;
  const Json p = Json::Parse(pr.out);
  EXPECT_EQ(p["global_setup"]["out_flags"].AsInt(), 0x04000040);
  EXPECT_EQ(p["global_setup"]["out_flags2"].AsInt(), 0x00000400);
  const Json& formats = p["global_setup"]["pixel_formats"];
  // The length is asserted first, since the loop below indexes the parsed array by the expected
  // list's size.
  ASSERT_EQ(formats.size(), kEditingFormats.size());
  for (size_t i = 0; i < kEditingFormats.size(); ++i) EXPECT_EQ(formats[i].AsString(), kEditingFormats[i]);
  EXPECT_EQ(p["global_setup"]["utility_suite_version"].AsInt(), 4);
}

}  // namespace
}  // namespace kova::host
