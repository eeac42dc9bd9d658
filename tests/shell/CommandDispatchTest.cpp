/*
 * Sends command numbers through EffectMain and checks which handler runs, what it is given and
 * what comes back. Each handled slot temporarily holds a recorder that notes its own number in the
 * globals and returns 1000 plus that number, so a mix-up between slots shows. Other commands must
 * answer zero and leave the output record alone. The last test puts throwing handlers in the
 * render slot and checks the error codes. The handler table is shared by the whole process, so
 * replaced handlers are put back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <stdexcept>
#include <utility>

#include "shell/CommandDispatch.h"

extern "C" PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_LayerDef* output, void* extra);

namespace {

int g_reached = -1;
void* g_extra = nullptr;

template <int C>
PF_Err Recorder(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void* extra) {
  g_reached = C;
  g_extra = extra;
  return 1000 + C;
}

// Element C is the recorder for command C, so the array can be indexed by command number.
template <int... C>
constexpr auto MakeRecorders(std::integer_sequence<int, C...>) {
  return std::array<kova::CommandHandler, sizeof...(C)>{&Recorder<C>...};
}
constexpr auto kRecorders = MakeRecorders(std::make_integer_sequence<int, PF_Cmd_NUM_CMDS>{});

const std::set<int> kHandled = {0, 1, 4, 5, 6, 7, 8, 11, 13, 14, 19, 20, 23, 24, 28, 31, 32, 33};

// Puts a recorder into every handled slot for the life of the fixture.
class DispatchTable : public ::testing::Test {
 protected:
  // SetCommandHandler returns the handler it replaces, which TearDown needs to restore the table.
  void SetUp() override {
    for (int cmd : kHandled) saved_[cmd] = kova::SetCommandHandler(cmd, kRecorders[cmd]);
  }
  void TearDown() override {
    for (auto& [cmd, h] : saved_) kova::SetCommandHandler(cmd, h);
  }
  std::map<int, kova::CommandHandler> saved_;
};

TEST_F(DispatchTable, HandledCommandsReachTheirHandlerOthersAnswerZeroUntouched) {
  std::vector<int> cmds;
  for (int c = 0; c <= 40; ++c) cmds.push_back(c);
  cmds.push_back(100000);
  cmds.push_back(-1);
  for (int cmd : cmds) {
    SCOPED_TRACE(cmd);
    PF_InData in{};
    PF_OutData out;
    // A nonzero fill makes any write show in the later byte comparison, even one that stores
    // zeros.
    std::memset(&out, 0xA5, sizeof out);
    PF_OutData before = out;
    int extra = 0;
    // Reset for each command, or the number left by the previous one could pass for a call.
    g_reached = -1;
    PF_Err err = EffectMain(PF_Cmd(cmd), &in, &out, nullptr, nullptr, &extra);
    if (kHandled.count(cmd)) {
      EXPECT_EQ(g_reached, cmd);
      EXPECT_EQ(err, 1000 + cmd);  // the handler's result is EffectMain's result
      EXPECT_EQ(g_extra, &extra);
    } else {
      EXPECT_EQ(g_reached, -1);
      EXPECT_EQ(err, PF_Err_NONE);
      EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
    }
  }
}

// The range runs past both ends of the handled numbers, so negative and too large commands must
// also give null.
TEST(DispatchTableSlots, OnlyHandledCommandsHaveSlots) {
  for (int c = -2; c <= 40; ++c) EXPECT_EQ(kova::GetCommandHandler(c) != nullptr, kHandled.count(c) == 1) << c;
  // An unhandled command cannot be given a handler.
  EXPECT_EQ(kova::SetCommandHandler(PF_Cmd_DO_DIALOG, kRecorders[9]), nullptr);
  EXPECT_EQ(kova::GetCommandHandler(PF_Cmd_DO_DIALOG), nullptr);
}

PF_Err ThrowsInteger(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) { throw PF_Err(516); }
PF_Err ThrowsBadAlloc(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) { throw std::bad_alloc(); }
PF_Err ThrowsRuntime(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) {
  throw std::runtime_error("boom");
}
PF_Err ThrowsOther(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) { throw "text"; }

TEST(DispatchExceptions, NothingEscapesTheEntry) {
  struct Case {
    kova::CommandHandler handler;
    PF_Err expected;
  };
  // A thrown PF_Err comes back unchanged and bad_alloc becomes 4. Any other exception, even one
  // not derived from std::exception, becomes 512.
  const Case cases[] = {{ThrowsInteger, 516}, {ThrowsBadAlloc, 4}, {ThrowsRuntime, 512}, {ThrowsOther, 512}};
  for (const Case& c : cases) {
    kova::CommandHandler old = kova::SetCommandHandler(PF_Cmd_RENDER, c.handler);
    PF_InData in{};
    PF_OutData out{};
    PF_Err err = PF_Err_NONE;
    EXPECT_NO_THROW(err = EffectMain(PF_Cmd_RENDER, &in, &out, nullptr, nullptr, nullptr));
    EXPECT_EQ(err, c.expected);
    kova::SetCommandHandler(PF_Cmd_RENDER, old);
  }
}

}  // namespace
