// The sequence data through the headless host: the failure results of every
// sequence command with the host's handle registry watching, the sequence
// subcommand, and saving and reopening a project.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/Json.h"
#include "host/Project.h"
#include "host/Session.h"

namespace kova::host {
namespace {

using Bytes = std::vector<uint8_t>;

// The fresh block by hand: zero except -1 at 208 and 1.0f at 224, 232, 244, 248.
std::string FreshHex(bool uiInitialized) {
  Bytes b(256, 0);
  for (int i = 208; i < 212; ++i) b[i] = 0xFF;
  for (int at : {224, 232, 244, 248}) {
    b[at + 2] = 0x80;
    b[at + 3] = 0x3F;
  }
  b[204] = uiInitialized ? 1 : 0;
  return ToHex(b);
}

// ---- failures of every step ----------------------------------------------------

enum class Start { NoHandle, Live, Short };
enum Missing { kNone = 0, kIn = 1, kOut = 2, kUtils = 4 };

struct FailureCase {
  const char* name;
  PF_Cmd cmd;
  Start start;
  int missing;
  int failAllocation;  // the n-th allocation during the command fails (0: none)
  int failLock;        // the n-th lock during the command fails (0: none)
  PF_Err result;
};

const FailureCase kFailures[] = {
    {"SetupNoInput", PF_Cmd_SEQUENCE_SETUP, Start::NoHandle, kIn, 0, 0, 512},
    {"SetupNoOutput", PF_Cmd_SEQUENCE_SETUP, Start::NoHandle, kOut, 0, 0, 512},
    {"SetupNoHandleCallbacks", PF_Cmd_SEQUENCE_SETUP, Start::NoHandle, kUtils, 0, 0, 512},
    {"SetupAllocationFails", PF_Cmd_SEQUENCE_SETUP, Start::NoHandle, kNone, 1, 0, 4},
    {"SetupLockFails", PF_Cmd_SEQUENCE_SETUP, Start::NoHandle, kNone, 0, 1, 4},
    {"ResetupNoInput", PF_Cmd_SEQUENCE_RESETUP, Start::Live, kIn, 0, 0, 512},
    {"ResetupNoOutput", PF_Cmd_SEQUENCE_RESETUP, Start::Live, kOut, 0, 0, 512},
    {"ResetupNoHandleCallbacks", PF_Cmd_SEQUENCE_RESETUP, Start::Live, kUtils, 0, 0, 512},
    {"ResetupLockFails", PF_Cmd_SEQUENCE_RESETUP, Start::Live, kNone, 0, 1, 516},
    {"ResetupWithoutDataAllocationFails", PF_Cmd_SEQUENCE_RESETUP, Start::NoHandle, kNone, 1, 0, 4},
    {"ResetupWithoutDataLockFails", PF_Cmd_SEQUENCE_RESETUP, Start::NoHandle, kNone, 0, 1, 4},
    {"ResetupShortBlockAllocationFails", PF_Cmd_SEQUENCE_RESETUP, Start::Short, kNone, 1, 0, 4},
    {"ResetupShortBlockLockFails", PF_Cmd_SEQUENCE_RESETUP, Start::Short, kNone, 0, 1, 4},
    {"FlattenNoInput", PF_Cmd_SEQUENCE_FLATTEN, Start::Live, kIn, 0, 0, 512},
    {"FlattenNoOutput", PF_Cmd_SEQUENCE_FLATTEN, Start::Live, kOut, 0, 0, 512},
    {"FlattenNoHandleCallbacks", PF_Cmd_SEQUENCE_FLATTEN, Start::Live, kUtils, 0, 0, 512},
    {"FlattenLiveLockFails", PF_Cmd_SEQUENCE_FLATTEN, Start::Live, kNone, 0, 1, 516},
    {"FlattenAllocationFails", PF_Cmd_SEQUENCE_FLATTEN, Start::Live, kNone, 1, 0, 4},
    {"FlattenNewLockFails", PF_Cmd_SEQUENCE_FLATTEN, Start::Live, kNone, 0, 2, 4},
    {"FlattenShortBlockAllocationFails", PF_Cmd_SEQUENCE_FLATTEN, Start::Short, kNone, 1, 0, 4},
    {"GetFlattenedNoInput", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Live, kIn, 0, 0, 512},
    {"GetFlattenedNoOutput", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Live, kOut, 0, 0, 512},
    {"GetFlattenedNoHandleCallbacks", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Live, kUtils, 0, 0, 512},
    {"GetFlattenedLiveLockFails", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Live, kNone, 0, 1, 516},
    {"GetFlattenedAllocationFails", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Live, kNone, 1, 0, 4},
    {"GetFlattenedNewLockFails", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Live, kNone, 0, 2, 4},
    {"GetFlattenedShortBlockAllocationFails", PF_Cmd_GET_FLATTENED_SEQUENCE_DATA, Start::Short, kNone, 1, 0, 4},
    {"FlattenShortBlockNewLockFails", PF_Cmd_SEQUENCE_FLATTEN, Start::Short, kNone, 0, 1, 4},
    {"SetdownNoHandle", PF_Cmd_SEQUENCE_SETDOWN, Start::NoHandle, kNone, 0, 0, 0},
};

class SequenceFailureTest : public ::testing::TestWithParam<FailureCase> {};

// A failing command leaves the host's handles as they were: the live handle
// still live with the same bytes, nothing new left behind, nothing used after
// disposal; at the end of the session nothing has leaked.
TEST_P(SequenceFailureTest, LeavesTheHostsHandlesAsTheyWere) {
  const FailureCase& c = GetParam();
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.GlobalSetup(), 0);
  ASSERT_EQ(session.ParamsSetup(), 0);
  HandleRegistry& handles = session.handles();
  if (c.start == Start::Live) {
    ASSERT_EQ(session.SequenceSetup(), 0);
  }
  if (c.start == Start::Short) session.AdoptSequenceData(NewHandleWith(handles, Bytes(64, 0x77)));
  const PF_Handle held = session.sequence_data();
  const Bytes before = HandleBytes(handles, held);
  const int liveBefore = handles.stats().live;

  CommandArgs args;
  args.without_in_data = c.missing & kIn;
  args.without_out_data = c.missing & kOut;
  if (c.missing & kUtils) args.adjust_in = [](PF_InData& in) { in.utils = nullptr; };
  handles.FailNthAllocation(c.failAllocation);
  handles.FailNthLock(c.failLock);
  const CommandResult r = session.Run(c.cmd, args);
  handles.FailNthAllocation(0);
  handles.FailNthLock(0);

  EXPECT_EQ(r.err, c.result);
  EXPECT_EQ(session.sequence_data(), held);
  EXPECT_EQ(handles.stats().live, liveBefore);
  if (held) {
    EXPECT_EQ(HandleBytes(handles, held), before);
  }
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_EQ(handles.stats().live, 0);
  EXPECT_TRUE(handles.misuses().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, SequenceFailureTest, ::testing::ValuesIn(kFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// Set-down without an input record cannot reach the handle: 0, and the handle
// is still the host's to dispose.
TEST(SequenceLifeCycle, SetdownWithoutInputRecordIsZero) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.Start(), 0);
  const PF_Handle held = session.sequence_data();
  CommandArgs args;
  args.without_in_data = true;
  EXPECT_EQ(session.Run(PF_Cmd_SEQUENCE_SETDOWN, args).err, 0);
  EXPECT_TRUE(session.handles().IsLive(held));
  session.handles().Dispose(held);
  session.Finish();
  EXPECT_EQ(session.handles().stats().live, 0);
  EXPECT_TRUE(session.handles().misuses().empty());
}

// ---- the sequence subcommand ------------------------------------------------------

TEST(SequenceLifeCycle, SubcommandShowsSetupUpdatesFlattenAndResetup) {
  for (const char* host : {"ae", "premiere"}) {
    const test::ExeResult r = test::RunHostExe({"sequence", "--host", host});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");  // no unbalanced suite, leaked or misused handle
    const Json doc = Json::Parse(r.out);
    EXPECT_EQ(doc["setup"].AsString(), FreshHex(false)) << host;
    // 169: worked out by hand in the panel update's own tests (tests/shell).
    EXPECT_EQ(doc["pushes_first"].AsInt(), 169) << host;
    EXPECT_EQ(doc["pushes_second"].AsInt(), 0) << host;
    EXPECT_EQ(doc["flattened"].AsString(), FreshHex(true)) << host;
    EXPECT_EQ(doc["resetup"].AsString(), FreshHex(true)) << host;
    EXPECT_EQ(doc["gpu_name"].AsString(), "Unknown GPU") << host;
  }
}

// ---- projects ------------------------------------------------------------------------

// Saving flattens the live data and takes the values; reopening in a new
// session restores them, keeps the UI-initialised flag, and so the first panel
// update of the reopened instance folds nothing: of the 169 pushes of a fresh
// instance the 143 folds go, and so do the five controls that "Screen Mask"
// (on in this project) leaves enabled: 169 - 143 - 5 = 21.
TEST(SequenceLifeCycle, ProjectSavedAndReopenedKeepsValuesAndTheFold) {
  Project saved;
  {
    Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
    ASSERT_EQ(session.Start({ParamSetting{14, "55.5"}, ParamSetting{94, "1"}, ParamSetting{24, "255,1,2,3"}}), 0);
    PF_Err err = -1;
    saved = SaveProject(session, &err);
    ASSERT_EQ(err, 0);
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(session.handles().stats().live, 0);
  }
  ASSERT_TRUE(saved.has_sequence_data);
  EXPECT_EQ(ToHex(saved.sequence_data), FreshHex(true));

  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(ReopenProject(session, saved, {}), 0);
  EXPECT_EQ(session.params().ui_updates().size(), 21u);
  EXPECT_EQ(session.params().Get(14).u.fs_d.value, 55.5);
  EXPECT_EQ(session.params().Get(94).u.bd.value, 1);
  EXPECT_EQ(session.params().Get(24).u.cd.value.blue, 3);
  EXPECT_EQ(ToHex(HandleBytes(session.handles(), session.sequence_data())), FreshHex(true));
  EXPECT_EQ(session.Finish(), 0);
  EXPECT_EQ(session.handles().stats().live, 0);
  EXPECT_TRUE(session.handles().misuses().empty());
}

// The command line round trip: a render with settings saves them; a second
// render from the project alone keeps them and the flattened block.
TEST(SequenceLifeCycle, RenderProjectRoundTripsFromTheCommandLine) {
  test::TempDir dir;
  const std::string project = dir.File("instance.kproj");
  const test::ExeResult first = test::RunHostExe({"render", "--size", "16x12", "--out", dir.File("a.png"),
                                                  "--set", "14=55.5", "--set", "94=1", "--project", project});
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string stored = test::ReadFile(project);
  EXPECT_NE(stored.find("sequence_data " + FreshHex(true) + "\n"), std::string::npos);
  EXPECT_NE(stored.find("\nvalue 3 55.5\n"), std::string::npos);  // "CRT Curvature", disk id 3
  EXPECT_NE(stored.find("\nvalue 67 1\n"), std::string::npos);    // "Screen Mask", disk id 67

  const test::ExeResult second =
      test::RunHostExe({"render", "--size", "16x12", "--out", dir.File("b.png"), "--project", project});
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(test::ReadFile(project), stored);
}

TEST(SequenceLifeCycle, DamagedProjectIsBadInput) {
  test::TempDir dir;
  const std::string project = dir.File("bad.kproj");
  for (const char* text : {"not a project\n", "KOVA_HOST_PROJECT 1\nsequence_data 0g\n",
                           "KOVA_HOST_PROJECT 1\nvalue 999999 1\n"}) {
    {
      FILE* f = std::fopen(project.c_str(), "wb");
      ASSERT_NE(f, nullptr);
      std::fputs(text, f);
      std::fclose(f);
    }
    const test::ExeResult r = test::RunHostExe({"render", "--size", "8x8", "--out", dir.File("c.png"), "--project", project});
    EXPECT_EQ(r.status, 2) << text;
  }
}

}  // namespace
}  // namespace kova::host
