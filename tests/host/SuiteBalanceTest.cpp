// Every command leaves every suite it acquired released, on success and on the
// error paths; a missing required suite is reported as 516.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/ImageConvert.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

// Checks each recorded command by itself, so a failure names the command that kept a suite, and
// then the session's total. Call it after the last command of interest, since it sees just what
// has been recorded so far.
void ExpectEveryCommandBalanced(Session& session) {
  for (const CommandRecord& c : session.record().commands()) {
    EXPECT_TRUE(c.unbalanced.empty()) << "command " << c.cmd << " left " << c.unbalanced.size()
                                      << " suite(s) unbalanced, first: "
                                      << (c.unbalanced.empty() ? "" : c.unbalanced[0].name);
  }
  EXPECT_TRUE(session.suites().Balanced());
}

TEST(SuiteBalance, WithoutTheAegpUtilitySuiteGlobalSetupReturns516) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  // Disabled before GlobalSetup, the command that asks for the suite.
  session.suites().Disable("AEGP Utility Suite");
  EXPECT_EQ(session.GlobalSetup(), PF_Err_BAD_CALLBACK_PARAM);
  const SuiteCount aegp = session.suites().Count("AEGP Utility Suite", 7);
  // One miss and no acquire: version 7 was asked for once and never handed out, so there is
  // nothing to release on this error path.
  EXPECT_EQ(aegp.misses, 1);
  EXPECT_EQ(aegp.acquires, 0);
  // Set-up stopped before registering. The next test shows the registration that a successful
  // set-up makes.
  EXPECT_TRUE(session.record().aegp_registrations().empty());
  ExpectEveryCommandBalanced(session);
}

TEST(SuiteBalance, EffectHostRegistersWithThePluginManager) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  EXPECT_EQ(session.GlobalSetup(), 0);
  EXPECT_EQ(session.record().aegp_registrations(), std::vector<std::string>{"KOVA"});
  ExpectEveryCommandBalanced(session);
}

// Unlike the AEGP suite above, these two are optional: set-up succeeds and merely leaves out what
// they would have provided.
TEST(SuiteBalance, EditingHostWithoutOptionalSuitesStillSetsUp) {
  Session session(test::BuiltModule(), HostOptions{Personality::EditingHost, 1});
  session.suites().Disable("PF Pixel Format Suite");
  session.suites().Disable("PF Utility Suite");
  EXPECT_EQ(session.GlobalSetup(), 0);
  EXPECT_TRUE(session.record().pixel_formats().empty());
  // 0 stands for no version found. Versions 9 and 4 are each tried once and missed, as the two
  // counts below show.
  EXPECT_EQ(session.record().utility_suite_version(), 0);
  EXPECT_EQ(session.suites().Count("PF Utility Suite", 9).misses, 1);
  EXPECT_EQ(session.suites().Count("PF Utility Suite", 4).misses, 1);
  ExpectEveryCommandBalanced(session);
}

TEST(SuiteBalance, WholeLifeCycleInBothHosts) {
  for (Personality p : {Personality::EffectHost, Personality::EditingHost}) {
    SCOPED_TRACE(PersonalityName(p));
    Session session(test::BuiltModule(), HostOptions{p, 4});
    ASSERT_EQ(session.Start(), 0);
    HostWorld input(64, 36, WorldFormatFor(p, 8)), output(64, 36, WorldFormatFor(p, 8));
    ImageToWorld(MakeTestPicture(64, 36), input);
    EXPECT_EQ(session.RenderFrame(input, output).err, 0);
    EXPECT_EQ(session.RenderFrame(input, output, true).err, 0);
    EXPECT_EQ(session.Run(PF_Cmd_SEQUENCE_RESETUP).err, 0);
    EXPECT_EQ(session.Run(PF_Cmd_SEQUENCE_FLATTEN).err, 0);
    const CommandResult flat = session.Run(PF_Cmd_GET_FLATTENED_SEQUENCE_DATA);
    EXPECT_EQ(flat.err, 0);
    // Success alone is not enough here: the command must also have handed back flattened data.
    EXPECT_FALSE(flat.flattened.empty());
    session.About();
    EXPECT_EQ(session.Finish(), 0);
    // Keeps the balance check from passing on a nearly empty record.
    EXPECT_GE(session.record().commands().size(), 10u);
    ExpectEveryCommandBalanced(session);
    EXPECT_EQ(session.params().outstanding(), 0);
    EXPECT_EQ(session.worlds().live(), 0u);
    // The first misuse is looked up only when the check fails, because gtest does not evaluate the
    // streamed message otherwise.
    EXPECT_EQ(session.handles().stats().misuses, 0) << session.handles().misuses()[0];
    EXPECT_EQ(session.handles().stats().live, 0);
  }
}

}  // namespace
}  // namespace kova::host
