#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeHandles.h"
#include "shell/Handlers.h"
#include "shell/SequencePanelFlag.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The fresh block written out by hand: zero except -1 at 208 and 1.0f
// (0x3F800000, little-endian) at 224, 232, 244 and 248.
Bytes FreshBytes() {
  Bytes b(256, 0);
  for (int i = 208; i < 212; ++i) b[i] = 0xFF;
  for (int at : {224, 232, 244, 248}) {
    b[at + 2] = 0x80;
    b[at + 3] = 0x3F;
  }
  return b;
}

// A block in use: every byte distinct from zero, the UI-initialised flag set.
Bytes UsedBytes() {
  Bytes b(256);
  for (int i = 0; i < 256; ++i) b[i] = uint8_t(i * 7 + 1);
  b[204] = 1;
  return b;
}

// `b` with bytes [0, n) cleared.
Bytes Cleared(Bytes b, int n) {
  std::fill(b.begin(), b.begin() + n, 0);
  return b;
}

class SequenceDataTest : public ::testing::Test {
 protected:
  SequenceDataTest() { in.utils = handles.utils(); }
  void TearDown() override {
    EXPECT_EQ(handles.Misuses(), 0);
    EXPECT_EQ(handles.HeldLocks(), 0);
  }
  kova::test::FakeHandles handles;
  PF_InData in{};
  PF_OutData out{};
};

TEST_F(SequenceDataTest, SetupWritesTheFreshLayout) {
  ASSERT_EQ(kova::SequenceSetup(&in, &out), PF_Err_NONE);
  ASSERT_TRUE(handles.Live(out.sequence_data));
  EXPECT_EQ(handles.Bytes(out.sequence_data), FreshBytes());
  EXPECT_EQ(handles.LiveCount(), 1);
}

TEST_F(SequenceDataTest, ResetupWithoutHandleIsSetup) {
  ASSERT_EQ(kova::SequenceResetup(&in, &out), PF_Err_NONE);
  EXPECT_EQ(handles.Bytes(out.sequence_data), FreshBytes());
  EXPECT_EQ(handles.LiveCount(), 1);
}

TEST_F(SequenceDataTest, FlattenClearsTheImageSlotAndItsFlagAndReplacesTheHandle) {
  PF_Handle live = handles.Adopt(UsedBytes());
  in.sequence_data = live;
  ASSERT_EQ(kova::SequenceFlatten(&in, &out), PF_Err_NONE);
  EXPECT_FALSE(handles.Live(live));
  ASSERT_NE(out.sequence_data, live);
  EXPECT_EQ(handles.Bytes(out.sequence_data), Cleared(UsedBytes(), 121));
  EXPECT_EQ(handles.LiveCount(), 1);
}

TEST_F(SequenceDataTest, ResetupClearsOnlyTheImageSlotInPlace) {
  PF_Handle live = handles.Adopt(UsedBytes());
  in.sequence_data = live;
  ASSERT_EQ(kova::SequenceResetup(&in, &out), PF_Err_NONE);
  EXPECT_EQ(out.sequence_data, live);
  EXPECT_EQ(handles.Bytes(live), Cleared(UsedBytes(), 120));
  EXPECT_EQ(handles.LiveCount(), 1);
}

TEST_F(SequenceDataTest, GetFlattenedLeavesTheLiveHandleValidAndUnchanged) {
  PF_Handle live = handles.Adopt(UsedBytes());
  in.sequence_data = live;
  ASSERT_EQ(kova::GetFlattenedSequenceData(&in, &out), PF_Err_NONE);
  EXPECT_TRUE(handles.Live(live));
  EXPECT_EQ(handles.Bytes(live), UsedBytes());
  ASSERT_NE(out.sequence_data, live);
  EXPECT_EQ(handles.Bytes(out.sequence_data), Cleared(UsedBytes(), 121));
  EXPECT_EQ(handles.LiveCount(), 2);
}

// Set-up, first panel update (the flag), flatten, and re-set-up of the stored
// bytes in a new session: the flag survives, the image slot is cleared, the
// values from 208 on are carried unchanged.
TEST_F(SequenceDataTest, LifeCycleKeepsTheFlagThroughSaveAndReopen) {
  ASSERT_EQ(kova::SequenceSetup(&in, &out), PF_Err_NONE);
  in.sequence_data = out.sequence_data;
  EXPECT_TRUE(kova::ClaimFirstPanelUpdate(&in, &out));
  EXPECT_FALSE(kova::ClaimFirstPanelUpdate(&in, &out));
  ASSERT_EQ(kova::SequenceFlatten(&in, &out), PF_Err_NONE);
  const Bytes stored = handles.Bytes(out.sequence_data);
  in.sequence_data = out.sequence_data;
  kova::SequenceSetdown(&in);
  ASSERT_EQ(handles.LiveCount(), 0);

  Bytes expected = FreshBytes();
  expected[204] = 1;
  EXPECT_EQ(stored, expected);
  PF_InData reopened{};
  reopened.utils = handles.utils();
  reopened.sequence_data = handles.Adopt(stored);
  PF_OutData out2{};
  ASSERT_EQ(kova::SequenceResetup(&reopened, &out2), PF_Err_NONE);
  EXPECT_EQ(handles.Bytes(out2.sequence_data), expected);
  EXPECT_FALSE(kova::ClaimFirstPanelUpdate(&reopened, &out2));
  kova::SequenceSetdown(&reopened);
  EXPECT_EQ(handles.LiveCount(), 0);
}

TEST_F(SequenceDataTest, ShortStoredBlockIsNeverReadOrWritten) {
  const Bytes shortBlock(100, 0x5A);
  PF_Handle h = handles.Adopt(shortBlock);
  in.sequence_data = h;
  EXPECT_FALSE(kova::ClaimFirstPanelUpdate(&in, &out));
  EXPECT_EQ(handles.Bytes(h), shortBlock);

  // Get-flattened and flatten store a fresh block in its place.
  ASSERT_EQ(kova::GetFlattenedSequenceData(&in, &out), PF_Err_NONE);
  EXPECT_EQ(handles.Bytes(out.sequence_data), FreshBytes());
  EXPECT_EQ(handles.Bytes(h), shortBlock);
  in.sequence_data = out.sequence_data;
  kova::SequenceSetdown(&in);

  // Re-set-up makes a fresh block and disposes the short one it replaces.
  in.sequence_data = h;
  ASSERT_EQ(kova::SequenceResetup(&in, &out), PF_Err_NONE);
  EXPECT_FALSE(handles.Live(h));
  EXPECT_EQ(handles.Bytes(out.sequence_data), FreshBytes());
  EXPECT_EQ(handles.LiveCount(), 1);
}

// The failure results of every command, with the host's handle registry
// watching, are in the host's tests (SequenceLifeCycleTest).

TEST_F(SequenceDataTest, FlattenWithoutHandleGivesANullHandle) {
  out.sequence_data = reinterpret_cast<PF_Handle>(uintptr_t(0x1000));
  EXPECT_EQ(kova::SequenceFlatten(&in, &out), PF_Err_NONE);
  EXPECT_EQ(out.sequence_data, nullptr);
  out.sequence_data = reinterpret_cast<PF_Handle>(uintptr_t(0x1000));
  EXPECT_EQ(kova::GetFlattenedSequenceData(&in, &out), PF_Err_NONE);
  EXPECT_EQ(out.sequence_data, nullptr);
  EXPECT_EQ(handles.Created(), 0);
}

TEST_F(SequenceDataTest, SetdownDisposesTheHandle) {
  in.sequence_data = handles.Adopt(UsedBytes());
  EXPECT_EQ(kova::SequenceSetdown(&in), PF_Err_NONE);
  EXPECT_EQ(handles.LiveCount(), 0);
}

}  // namespace
