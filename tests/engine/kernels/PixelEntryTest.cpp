// The start of a pixel: full-resolution position, screen coordinates, spot
// gain, mask position and times; and the 8-bit kernel's contract with its host.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/base/SamplerState.h"

namespace pixel_entry_test {
namespace {

kova::KOVARenderContext Context() {
  kova::KOVARenderContext ctx{};
  ctx.width = 100;
  ctx.height = 50;
  ctx.downsampleFactor = 2;
  ctx.outputOriginX = 10;
  ctx.outputOriginY = -4;
  ctx.beamGain = 2.0;
  ctx.refreshRate = 1;
  return ctx;
}

TEST(PixelEntry, PositionIsFullResolutionPlusOrigin) {
  const kova::KOVARenderContext ctx = Context();
  kova::PixelState s;
  kova::BeginPixel(ctx, 3, 5, 255, s);
  EXPECT_EQ(s.d, 2);
  EXPECT_EQ(s.px, 16);  // 3 × 2 + 10
  EXPECT_EQ(s.py, 6);   // 5 × 2 − 4
  EXPECT_FLOAT_EQ(s.nx, -0.68f);  // (16 − 50) / 50
  EXPECT_FLOAT_EQ(s.ny, -0.76f);  // (6 − 25) / 25
  EXPECT_FLOAT_EQ(s.spotGain, 1.8f);  // (2 − 1) × 0.8 + 1
  EXPECT_EQ(s.maskAlpha, 255);
}

TEST(PixelEntry, SpotGainClampsTheBeamGain) {
  kova::KOVARenderContext ctx = Context();
  for (auto [gain, spot] : {std::pair{5.0, 2.6f}, std::pair{-1.0, 0.2f}, std::pair{1.0, 1.0f}}) {
    ctx.beamGain = gain;
    kova::PixelState s;
    kova::BeginPixel(ctx, 0, 0, 255, s);
    EXPECT_FLOAT_EQ(s.spotGain, spot) << gain;
  }
}

TEST(PixelEntry, MaskPositionIsNotScaledByTheReduction) {
  kova::KOVARenderContext ctx = Context();
  kova::PixelState s;
  kova::SetScreenSpaceMaskPosition(ctx, 3, 5, s);
  EXPECT_FLOAT_EQ(s.maskX, 13.0f);
  EXPECT_FLOAT_EQ(s.maskY, 1.0f);
  EXPECT_EQ(s.maskW, 100);
  EXPECT_EQ(s.maskH, 50);

  ctx.screenSpaceEnabled = true;
  ctx.ssRenderScale = 0.5;  // k = 2
  ctx.ssOffsetX = 2;
  ctx.ssOffsetY = 3;
  ctx.ssOutputWidth = 199.6;   // floor(200.1)
  ctx.ssOutputHeight = 1.0;    // not above 1: stays the picture height
  kova::SetScreenSpaceMaskPosition(ctx, 3, 5, s);
  EXPECT_FLOAT_EQ(s.maskX, 28.0f);  // 2 × 13 + 2
  EXPECT_FLOAT_EQ(s.maskY, 5.0f);   // 2 × 1 + 3
  EXPECT_EQ(s.maskW, 200);
  EXPECT_EQ(s.maskH, 50);
}

TEST(PixelEntry, TimesPosterisedAndFieldRate) {
  kova::KOVARenderContext ctx = Context();
  ctx.timeValue = 31500;
  ctx.timeScale = 29999;  // seconds = 31500 / 30000 = 1.05
  ctx.posterizeFPS = 12;
  kova::PixelState s;
  kova::SetPixelTimes(ctx, s);
  EXPECT_FLOAT_EQ(s.t, 1.05f);
  EXPECT_FLOAT_EQ(s.tBase, 1.0f);    // floor(12.6) / 12
  EXPECT_EQ(s.pf, 30000);            // floor(floor(1.05 × 12) / 12 × 30000)
  EXPECT_EQ(s.fieldRate, 60.0f);
  EXPECT_EQ(s.fieldIndex, 62.0f);    // floor(60 × 1.05f): 62.999996 in single precision
  for (int32_t mode : {2, 3}) {
    ctx.refreshRate = mode;
    kova::SetPixelTimes(ctx, s);
    EXPECT_EQ(s.fieldRate, 50.0f) << mode;
  }
  ctx.timeScale = -1;  // a time scale of 2^32 − 1: the divisor wraps to 0, seconds are 0
  kova::SetPixelTimes(ctx, s);
  EXPECT_EQ(s.t, 0.0f);
}

TEST(PixelEntry, PreparedTimesAreReadOnlyWhileTheyMatchTheContext) {
  kova::KOVARenderContext ctx = Context();
  ctx.timeValue = 600;
  ctx.timeScale = 99;  // 6 s
  kova::PrepareFrameTimes(ctx);
  EXPECT_TRUE(ctx.preparedTimes.ready);
  EXPECT_EQ(ctx.preparedTimes.times.t, 6.0f);
  EXPECT_EQ(ctx.preparedTimes.times.fieldIndex, 360.0f);

  // Marked so that a read of the prepared record shows.
  ctx.preparedTimes.times.t = 123.0f;
  kova::PixelState s;
  kova::SetPixelTimes(ctx, s);
  EXPECT_EQ(s.t, 123.0f);

  // A time field changed after the preparation: worked out afresh.
  struct Change { const char* what; void (*apply)(kova::KOVARenderContext&); float t, fieldRate; };
  const Change changes[] = {
      {"timeValue", [](kova::KOVARenderContext& c) { c.timeValue = 700; }, 7.0f, 60.0f},
      {"timeScale", [](kova::KOVARenderContext& c) { c.timeScale = 199; }, 3.0f, 60.0f},
      {"refreshRate", [](kova::KOVARenderContext& c) { c.refreshRate = 2; }, 6.0f, 50.0f},
      {"posterizeFPS", [](kova::KOVARenderContext& c) { c.posterizeFPS = 0.5; }, 6.0f, 60.0f},
  };
  for (const Change& c : changes) {
    kova::KOVARenderContext changed = ctx;
    c.apply(changed);
    kova::SetPixelTimes(changed, s);
    EXPECT_EQ(s.t, c.t) << c.what;
    EXPECT_EQ(s.fieldRate, c.fieldRate) << c.what;
  }
}

TEST(PixelEntry, StateLeftOnTheStackDoesNotReachThePixel) {
  // Two states filled with different bytes before BeginPixel give the same pixel: nothing
  // the entry, the placement stages, the alpha decision or the packing read is stale.
  kova::KOVARenderContext ctx = Context();
  ctx.timeValue = 1234;
  ctx.timeScale = 99;
  ctx.wireStrength = 60;
  ctx.glitchIntensity = 100;
  ctx.rollEnabled = true;
  ctx.rollSpeed = 0.3;
  ctx.dynamicFocus = 40;
  for (bool premiere : {false, true}) {
    ctx.isPremiere = premiere;
    kova::PixelState a, b;
    std::memset(static_cast<void*>(&a), 0x00, sizeof a);
    std::memset(static_cast<void*>(&b), 0xA5, sizeof b);
    for (kova::PixelState* s : {&a, &b}) {
      kova::BeginPixel(ctx, 7, 9, 255, *s);
      kova::StageTubeGeometry(ctx, *s);
      kova::StageLineDisplacement(ctx, *s);
      kova::StageWiringGlitch(ctx, *s);
      kova::StageSyncDisturbance(ctx, *s);
      kova::StageBeamDeflection(ctx, *s);
      kova::DecideAlpha(ctx.isPremiere, 255, *s);
    }
    for (auto field : {&kova::PixelState::fx, &kova::PixelState::fy, &kova::PixelState::focusRadius,
                       &kova::PixelState::wireSeverity, &kova::PixelState::wireTear, &kova::PixelState::vignetteGain,
                       &kova::PixelState::lineGain, &kova::PixelState::screenMaskCover})
      EXPECT_EQ(a.*field, b.*field) << premiere;
    const PF_Pixel8 pa = kova::PackPixel8(a), pb = kova::PackPixel8(b);
    EXPECT_EQ(std::memcmp(&pa, &pb, sizeof pa), 0) << premiere;
  }
}

TEST(PixelEntry, TheStartFillsExactlyTheStatesLeadingBytes) {
  // A span copies a pixel's first kPixelStartBytes bytes to its other pixels:
  // every byte the start writes must lie there, and the start writes all of
  // them (two states filled with different bytes agree exactly where written).
  kova::KOVARenderContext ctx = Context();
  for (int32_t d : {1, 2}) {
    kova::PixelState a, b;
    std::memset(static_cast<void*>(&a), 0x00, sizeof a);
    std::memset(static_cast<void*>(&b), 0xFF, sizeof b);
    for (kova::PixelState* s : {&a, &b}) {
      kova::BeginPixelReducedBy(ctx, 5, 3, d, 255, *s);
      kova::SettleSourceView<kova::Kernel8>(ctx, *s);
    }
    const auto* pa = reinterpret_cast<const unsigned char*>(&a);
    const auto* pb = reinterpret_cast<const unsigned char*>(&b);
    for (size_t i = 0; i < sizeof(kova::PixelState); ++i)
      EXPECT_EQ(pa[i] == pb[i], i < kova::kPixelStartBytes) << "byte " << i << ", d " << d;
  }
}

TEST(RenderPixel8, InputPixelIsNotReadAndThreadStateIsLeftClean) {
  kova::KOVARenderContext ctx = Context();
  ctx.edgeMode = 7;  // clamped to 3 by the sampler setter
  ctx.useWorldOrigin = true;
  PF_Pixel8 inA{255, 1, 2, 3}, inB{0, 200, 100, 50}, outA{9, 9, 9, 9}, outB{7, 7, 7, 7};
  EXPECT_EQ(kova::RenderPixel8(&ctx, 4, 4, &inA, &outA), PF_Err_NONE);
  EXPECT_EQ(kova::RenderPixel8(&ctx, 4, 4, &inB, &outB), PF_Err_NONE);
  EXPECT_EQ(std::memcmp(&outA, &outB, sizeof outA), 0);
  EXPECT_FALSE(kova::CurrentSamplerState().subtractOrigin);
  EXPECT_EQ(kova::CurrentSamplerState().edgeMode, 3);
}

}  // namespace
}  // namespace pixel_entry_test
