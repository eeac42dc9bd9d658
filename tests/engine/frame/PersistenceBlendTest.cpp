// Phosphor persistence: the weighted add of one earlier frame, the number of
// frames blended, and the accumulator with its messages.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "TestImage.h"
#include "FakeBroker.h"
#include "FakeHandles.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/PersistenceBlend.h"

namespace {

using kova_test::TestImage;

// Each add truncates its own product before summing, so the result depends on adding frame by
// frame and not on one combined weight: 255 × 0.875 would be 223, while the three adds give 221.
TEST(AddWeightedWorld, EightBitTruncatesAndCapsAlphaUntouched) {
  TestImage acc(2, 1, 8), src(2, 1, 8);
  acc.SetPixel<uint8_t>(0, 0, 77, 200, 10, 3);
  acc.SetPixel<uint8_t>(1, 0, 0, 0, 0, 0);
  src.SetPixel<uint8_t>(0, 0, 255, 200, 10, 3);
  src.SetPixel<uint8_t>(1, 0, 255, 255, 255, 255);
  // 200 with earlier frames of 200 at 0.5, 0.25, 0.125: 200 + 100 + 50 + 25 → 255.
  for (float w : {0.5f, 0.25f, 0.125f}) ASSERT_EQ(kova::AddWeightedWorld(&acc.world, &src.world, w, w, w, false, false), 0);
  EXPECT_EQ(acc.At<uint8_t>(0, 0, 0), 77);   // alpha untouched
  EXPECT_EQ(acc.At<uint8_t>(0, 0, 1), 255);
  EXPECT_EQ(acc.At<uint8_t>(0, 0, 2), 18);   // 10 + 5 + 2 + 1
  EXPECT_EQ(acc.At<uint8_t>(0, 0, 3), 4);    // 3 + 1 + 0 + 0 (1.5 → 1, 0.75 → 0)
  EXPECT_EQ(acc.At<uint8_t>(1, 0, 1), 221);  // 127 + 63 + 31 (truncated each time)
}

// Each channel has its own weight, and the last two flags choose the pixel format: both false for
// 8-bit, the first for float, the second for 16-bit. Float sums are left unclamped, so 0.8 + 0.8 ×
// 0.5 stays at 1.2 and a negative start value is kept.
TEST(AddWeightedWorld, SixteenBitCapsAtFullScaleFloatDoesNot) {
  TestImage acc16(1, 1, 8), src16(1, 1, 8);
  acc16.SetPixel<uint16_t>(0, 0, 5, 20000, 20000, 3);
  src16.SetPixel<uint16_t>(0, 0, 32768, 20000, 1001, 3);
  ASSERT_EQ(kova::AddWeightedWorld(&acc16.world, &src16.world, 0.75f, 0.5f, 0.5f, false, true), 0);
  EXPECT_EQ(acc16.At<uint16_t>(0, 0, 0), 5);
  EXPECT_EQ(acc16.At<uint16_t>(0, 0, 1), 32768);  // 20000 + 15000 capped
  EXPECT_EQ(acc16.At<uint16_t>(0, 0, 2), 20500);  // 1001 × 0.5 = 500.5 → 500
  EXPECT_EQ(acc16.At<uint16_t>(0, 0, 3), 4);

  TestImage accF(1, 1, 16), srcF(1, 1, 16);
  accF.SetPixel<float>(0, 0, 0.5f, 0.8f, 0.0f, -1.0f);
  srcF.SetPixel<float>(0, 0, 1.0f, 0.8f, 2.0f, 1.0f);
  ASSERT_EQ(kova::AddWeightedWorld(&accF.world, &srcF.world, 0.5f, 0.25f, 1.0f, true, false), 0);
  EXPECT_EQ(accF.At<float>(0, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(accF.At<float>(0, 0, 1), 1.2f);
  EXPECT_FLOAT_EQ(accF.At<float>(0, 0, 2), 0.5f);
  EXPECT_FLOAT_EQ(accF.At<float>(0, 0, 3), 0.0f);
}

TEST(AddWeightedWorld, MissingWorldIs516) {
  TestImage a(1, 1, 4);
  // A zeroed world has a null data pointer, so it counts as missing just as a null world pointer
  // does.
  PF_EffectWorld empty{};
  EXPECT_EQ(kova::AddWeightedWorld(nullptr, &a.world, 1, 1, 1, false, false), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(kova::AddWeightedWorld(&a.world, &empty, 1, 1, 1, false, false), PF_Err_BAD_CALLBACK_PARAM);
}

// ---- the accumulator, against a small host of its own

struct MiniHost {
  // The suite callbacks are plain function pointers, so they reach their host through this
  // pointer. Only one MiniHost may be alive at a time, because a second would take over the
  // callbacks and its destructor would clear the pointer.
  static inline MiniHost* current = nullptr;
  bool worldFails = false;
  // Worlds are counted up on creation and down on disposal, and checkouts and checkins separately,
  // so a test can tell a leak from work that was never started.
  int worldsLive = 0, checkouts = 0, checkins = 0;
  kova::test::FakeHandles handles;
  std::vector<A_long> checkoutTimes;
  // Pixel storage lives as long as the host. Growing the outer vector moves the inner ones without
  // moving their heap blocks, so data pointers given to earlier worlds stay valid.
  std::vector<std::vector<uint8_t>> buffers;
  TestImage* earlier = nullptr;       // what layer 0 gives at every earlier time
  TestImage* otherSize = nullptr;     // given instead at `otherSizeTime`
  A_long otherSizeTime = -1;

  PF_ANSISuite1 ansi{&Sprintf, nullptr};
  PF_WorldSuite1 world1{&NewWorld, &DisposeWorld};
  PF_WorldTransformSuite1 transform{&Copy};
  kova::test::FakeBroker broker;
  PF_InData in{};
  PF_OutData out{};

  // The broker and the effect input are given addresses of this object's own members, so a
  // MiniHost must not be copied or moved after construction.
  MiniHost() {
    current = this;
    broker.Offer(kPFANSISuite, 1, &ansi);
    broker.Offer(kPFWorldSuite, 1, &world1);
    broker.Offer(kPFWorldTransformSuite, 1, &transform);
    in.utils = handles.utils();
    in.pica_basicP = broker.basic();
    in.inter.checkout_param = &Checkout;
    in.inter.checkin_param = &Checkin;
    // With a step of 1000, the frame of age n is asked for at 10000 − 1000n.
    in.current_time = 10000;
    in.time_step = 1000;
    in.time_scale = 30000;
  }
  ~MiniHost() { current = nullptr; }

  static int Sprintf(char* buf, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    // Output is cut at 256 bytes, terminator included, so the destination must have room for that
    // many.
    const int n = std::vsnprintf(buf, 256, fmt, ap);
    va_end(ap);
    return n;
  }
  static PF_Err NewWorld(PF_ProgPtr, A_long w, A_long h, A_long flags, PF_EffectWorld* world) {
    if (current->worldFails) return PF_Err_OUT_OF_MEMORY;
    // Worlds made here have 8-bit or 16-bit channels only; the float accumulator in these tests
    // takes its memory from the handle suite instead.
    const int bpp = (flags & PF_NewWorldFlag_DEEP_PIXELS) ? 8 : 4;
    current->buffers.emplace_back(size_t(w) * h * bpp);
    *world = PF_EffectWorld{};
    world->width = w;
    world->height = h;
    world->rowbytes = w * bpp;
    world->data = current->buffers.back().data();
    ++current->worldsLive;
    return PF_Err_NONE;
  }
  static PF_Err DisposeWorld(PF_ProgPtr, PF_EffectWorld*) {
    --current->worldsLive;
    return PF_Err_NONE;
  }
  static PF_Err Copy(PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect*, PF_Rect*) {
    return kova_test::CopyCommonRows(src, dst);
  }
  // Each request is recorded before it is answered, so the tests can check both the number and the
  // order of the times. With no image set the call still succeeds and leaves an empty layer.
  static PF_Err Checkout(PF_ProgPtr, PF_ParamIndex index, A_long t, A_long, A_u_long, PF_ParamDef* p) {
    ++current->checkouts;
    current->checkoutTimes.push_back(t);
    *p = PF_ParamDef{};
    TestImage* img = t == current->otherSizeTime ? current->otherSize : current->earlier;
    if (index == 0 && img) p->u.ld = img->world;
    return PF_Err_NONE;
  }
  static PF_Err Checkin(PF_ProgPtr, PF_ParamDef*) {
    ++current->checkins;
    return PF_Err_NONE;
  }
};

// Red carries the largest weight and so sets how many frames are blended. Green at half of it and
// blue at zero show that each channel fades at its own rate.
kova::KOVARenderContext BlendingContext(double w) {
  kova::KOVARenderContext ctx{};
  ctx.phosphorEnable = true;
  ctx.phosphorWeightR = w;
  ctx.phosphorWeightG = w * 0.5;
  ctx.phosphorWeightB = 0.0;
  return ctx;
}

TEST(PersistenceAccumulator, AddsEarlierFramesByAgeAndSkipsOtherSizes) {
  MiniHost host;
  TestImage input(2, 2, 32), earlier(2, 2, 32), other(3, 2, 48);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      input.SetPixel<float>(x, y, 1.0f, 0.2f, 0.2f, 0.2f);
      earlier.SetPixel<float>(x, y, 1.0f, 0.2f, 0.2f, 0.2f);
    }
  host.earlier = &earlier;
  host.otherSize = &other;
  // Time 7000 is age 3. That frame is skipped but still checked in, and age 4 keeps its own weight
  // of 0.5^4 rather than moving up to 0.5^3.
  host.otherSizeTime = 7000;
  const kova::KOVARenderContext ctx = BlendingContext(0.5);  // four earlier frames
  {
    // The inner scope destroys the accumulator before the handle counts are read below, which is
    // what proves that its destructor unlocks and frees the memory.
    kova::SuiteHandler suites(host.broker.basic());
    kova::PersistenceAccumulator acc(&host.in, suites);
    ASSERT_TRUE(acc.Blend(&host.out, ctx, &input.world, /*floatOutput=*/true));
    EXPECT_EQ(host.checkoutTimes, (std::vector<A_long>{9000, 8000, 7000, 6000}));
    EXPECT_EQ(host.checkins, 4);
    // Red at 0.5: 0.2 × (1 + 0.5 + 0.25 + 0.0625), age 3 being of another size; green at 0.25:
    // 0.2 × (1 + 0.25 + 0.0625 + 0.00390625).
    const float* p = static_cast<const float*>(acc.world()->data);
    EXPECT_FLOAT_EQ(p[1], 0.2f * 1.8125f);
    EXPECT_FLOAT_EQ(p[2], 0.2f * 1.31640625f);
    EXPECT_FLOAT_EQ(p[3], 0.2f);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(host.handles.LiveCount(), 1);
    EXPECT_EQ(host.handles.HeldLocks(), 1);  // locked for the whole render
  }
  EXPECT_EQ(host.handles.LiveCount(), 0);
  EXPECT_EQ(host.handles.Misuses(), 0);
  EXPECT_EQ(host.out.return_msg[0], '\0');
}

// The frame count is ln 0.05 / ln w. At w = 1 the divisor is 0 and above 1 the quotient turns
// negative, so such weights must be caught and give no frames.
TEST(PersistenceAccumulator, AWeightThatNeverFadesSkipsTheBlending) {
  for (double weight : {1.0, 1.4}) {
    MiniHost host;
    TestImage input(2, 2, 8), earlier(2, 2, 8);
    input.SetPixel<uint8_t>(0, 0, 255, 10, 10, 10);
    earlier.SetPixel<uint8_t>(0, 0, 255, 10, 10, 10);
    host.earlier = &earlier;
    kova::SuiteHandler suites(host.broker.basic());
    // Declared after the host, so it is destroyed first, while the callbacks can still reach the
    // host.
    kova::PersistenceAccumulator acc(&host.in, suites);
    // No accumulator and no earlier frame checked out: the pass samples the input as it is.
    EXPECT_FALSE(acc.Blend(&host.out, BlendingContext(weight), &input.world, false)) << weight;
    EXPECT_TRUE(host.checkoutTimes.empty()) << weight;
    EXPECT_EQ(host.handles.LiveCount(), 0);
  }
}

struct MessageCase {
  const char* name;
  bool floatOutput;
  int32_t width, height;
  bool handleFails, lockFails, worldFails;
  const char* message;  // null: no message and no blending refused
};

TEST(PersistenceAccumulator, MessagesWhenTheAccumulatorCannotBeMade) {
  // The float sizes sit just past the limit at 16 bytes a pixel: 134217728 × 16 is exactly 2^31,
  // and 1000 × 16 × 134218 is 2147488000, where one row fewer would still fit.
  const MessageCase cases[] = {
      {"row bytes above 2^31 - 1", true, 134217728, 1, false, false, false, kova::kTemporalSizeOverflowMessage},
      {"row bytes x height above 2^31 - 1", true, 1000, 134218, false, false, false,
       kova::kTemporalSizeOverflowMessage},
      {"no host memory", true, 4, 4, true, false, false, kova::kTemporalAllocationMessage},
      {"memory that cannot be locked", true, 4, 4, false, true, false, kova::kTemporalAllocationMessage},
      {"no new world", false, 4, 4, false, false, true, kova::kTemporalAllocationMessage},
  };
  for (const MessageCase& c : cases) {
    // A message already waiting in the output must survive, so each failure runs once with an
    // empty message and once with one pending.
    for (bool pending : {false, true}) {
      MiniHost host;
      if (c.handleFails) host.handles.FailNewAt(1);
      if (c.lockFails) host.handles.FailLockAt(1);
      host.worldFails = c.worldFails;
      if (pending) std::strcpy(host.out.return_msg, "earlier");
      TestImage small(4, 4, 4 * (c.floatOutput ? 16 : 4));
      PF_EffectWorld input = small.world;  // the size is what the world reports
      // Only 4 × 4 pixels stand behind the reported size, so the refusal has to come before any
      // pixel is read.
      input.width = c.width;
      input.height = c.height;
      // (the row pitch is left as it is: the check goes by the size alone)
      kova::SuiteHandler suites(host.broker.basic());
      kova::PersistenceAccumulator acc(&host.in, suites);
      EXPECT_FALSE(acc.Blend(&host.out, BlendingContext(0.5), &input, c.floatOutput)) << c.name;
      EXPECT_STREQ(host.out.return_msg, pending ? "earlier" : c.message) << c.name;
      EXPECT_EQ(host.checkouts, 0) << c.name;
      EXPECT_EQ(host.handles.LiveCount(), 0) << c.name;  // a handle that cannot be locked is disposed
    }
  }
}

TEST(PersistenceAccumulator, NoBlendingWithoutAStrongEnoughWeightOrInTheEditingHost) {
  MiniHost host;
  TestImage input(2, 2, 8);
  kova::SuiteHandler suites(host.broker.basic());
  kova::PersistenceAccumulator acc(&host.in, suites);
  // ln 0.05 / ln 0.0013 is about 0.45, which truncates to 0 frames.
  kova::KOVARenderContext weak = BlendingContext(0.0013);  // 5 ms decays at 30 fps
  kova::KOVARenderContext off = BlendingContext(0.5);
  off.phosphorEnable = false;
  kova::KOVARenderContext premiere = BlendingContext(0.5);
  premiere.isPremiere = true;
  for (const kova::KOVARenderContext* ctx : {&weak, &off, &premiere})
    EXPECT_FALSE(acc.Blend(&host.out, *ctx, &input.world, false));
  // One host serves all three contexts, so these zero counts cover the three calls together.
  EXPECT_EQ(host.checkouts, 0);
  EXPECT_EQ(host.worldsLive, 0);
  EXPECT_EQ(host.out.return_msg[0], '\0');
}

}  // namespace
