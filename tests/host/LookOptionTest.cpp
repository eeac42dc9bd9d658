// Picking a built-in look as a person does in the Preset popup: the value is
// stored, then the user-changed-parameter command goes out for that parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "HostTestSupport.h"
#include "host/CliHost.h"
#include "host/HostError.h"
#include "host/LookOption.h"
#include "host/Session.h"

namespace kova::host {
namespace {

constexpr int kPresetIndex = 11;

CliHost StartedHost() {
  CliHostOptions options;
  options.module_path = KOVA_MODULE_PATH;
  options.host.threads = 1;
  CliHost host = OpenCliHost(options);
  EXPECT_EQ(host.session->Start(), 0);
  return host;
}

std::vector<CommandRecord> CommandsOf(Session& session, int cmd) {
  std::vector<CommandRecord> out;
  for (const CommandRecord& r : session.record().commands())
    if (r.cmd == cmd) out.push_back(r);
  return out;
}

TEST(LookOption, EachLookIsStoredThenAnnouncedWithTheParameterIndex) {
  CliHost host = StartedHost();
  std::ostringstream err;
  PickLooks(host, {5, 98}, err);
  const std::vector<CommandRecord> sent = CommandsOf(*host.session, PF_Cmd_USER_CHANGED_PARAM);
  ASSERT_EQ(sent.size(), 2u);
  const int looks[] = {5, 98};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(sent[k].param_index, kPresetIndex);
    EXPECT_EQ(sent[k].param_sent.param_type, PF_Param_POPUP);
    EXPECT_EQ(sent[k].param_sent.u.pd.value, looks[k]);  // stored before the command went out
    EXPECT_EQ(sent[k].result, 0);
  }
  // The effect applies the look and sets the popup back to "Custom" (1); the
  // host takes the flagged values back.
  const std::vector<int>& changed = sent.back().changed_params;
  EXPECT_NE(std::find(changed.begin(), changed.end(), kPresetIndex), changed.end());
  EXPECT_EQ(host.session->params().Get(kPresetIndex).u.pd.value, 1);
  EXPECT_EQ(host.session->Finish(), 0);
}

TEST(LookOption, OneSessionCallServesAnyParameter) {
  CliHost host = StartedHost();
  Session& session = *host.session;
  const CommandResult r = session.UserChangedParam(14);
  EXPECT_EQ(r.err, 0);
  const std::vector<CommandRecord> all = session.record().commands();
  ASSERT_FALSE(all.empty());
  EXPECT_EQ(all.back().cmd, PF_Cmd_USER_CHANGED_PARAM);  // no panel update: the effect did not ask
  EXPECT_EQ(all.back().param_index, 14);
  EXPECT_EQ(all.back().param_sent.u.fs_d.value, 40);  // CRT Curvature's default
  EXPECT_EQ(session.Finish(), 0);
}

TEST(LookOption, ItemsOutsideThePopupAreBadInput) {
  for (int look : {0, -3, 152}) {
    CliHost host = StartedHost();
    std::ostringstream err;
    try {
      PickLooks(host, {2, look}, err);
      ADD_FAILURE() << look << " was accepted";
    } catch (const HostError& e) {
      EXPECT_EQ(e.status(), kExitBadInput) << look;
    }
    // Look 2 went out; the refused one did not, and the instance was set down.
    EXPECT_EQ(CommandsOf(*host.session, PF_Cmd_USER_CHANGED_PARAM).size(), 1u) << look;
    EXPECT_EQ(host.session->record().commands().back().cmd, PF_Cmd_GLOBAL_SETDOWN) << look;
  }
}

TEST(LookOption, KovaHostRenderSendsTheCommandAndSavesTheStoredValue) {
  test::TempDir dir;
  const std::string project = dir.File("tv.kproj");
  // The editing host's effect logs every command it gets into TEMP.
  const test::ExeResult r = test::RunHostExe({"render", "--host", "premiere", "--size", "32x18", "--out",
                                              dir.File("x.png"), "--set", "14=20", "--look", "12", "--look", "4",
                                              "--project", project},
                                             {"TEMP=" + dir.path()});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string log = test::ReadFile(dir.File("KOVA_PrCmd_log.txt"));
  // set-up, sequence set-up, the panel update after --set, then per look command
  // 13 and the panel update the effect asks for, then the frame.
  const std::regex order("cmd=14\nEffectMain cmd=13\nEffectMain cmd=14\n"
                         "EffectMain cmd=13\nEffectMain cmd=14\nEffectMain cmd=11\n");
  EXPECT_TRUE(std::regex_search(log, order)) << log;
  // Parameter 11 is stored under disk id 0, back at "Custom" after the look.
  EXPECT_TRUE(std::regex_search(test::ReadFile(project), std::regex("\nvalue 0 1\n"))) << test::ReadFile(project);
}

TEST(LookOption, KovaHostRefusesLooksOutsideThePopup) {
  test::TempDir dir;
  const std::vector<std::vector<std::string>> cases = {
      {"render", "--size", "8x8", "--out", dir.File("a.png"), "--look", "152"},
      {"render", "--size", "8x8", "--out", dir.File("b.png"), "--look", "0"},
      {"render", "--size", "8x8", "--out", dir.File("c.png"), "--look", "x"},
      {"audio", "--out", dir.File("d.wav"), "--seconds", "0.1", "--look", "200"},
  };
  for (const auto& args : cases) {
    const test::ExeResult r = test::RunHostExe(args);
    EXPECT_EQ(r.status, 2) << args.back() << ": " << r.err;
    EXPECT_NE(r.err.find("--look"), std::string::npos) << r.err;
  }
  EXPECT_EQ(test::RunHostExe({"audio", "--out", dir.File("e.wav"), "--seconds", "0.1", "--look", "3"}).status, 0);
}

}  // namespace
}  // namespace kova::host
