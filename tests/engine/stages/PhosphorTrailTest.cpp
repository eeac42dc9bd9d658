// The phosphor trail: decay weights from the frame time and the decay times,
// the afterglow rules, and the trail added to the colour.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "engine/stages/PhosphorTrail.h"
#include "tests/engine/stages/SkirtMaskFixture.h"
#include "platform/ae/FourCC.h"

namespace {

using kova::AfterglowRule;
using kova_test::Source8;

kova::KOVARenderContext TrailContext() {
  kova::KOVARenderContext ctx{};
  ctx.frameMs = 20.0;
  ctx.phosphorDecayR = 20.0;  // fm = decay
  ctx.phosphorDecayG = 40.0;
  ctx.phosphorDecayB = 10.0;
  return ctx;
}

TEST(PhosphorTrail, DecayWeights) {
  kova::KOVARenderContext ctx = TrailContext();
  const float trail[3] = {0.5f, 0.5f, 0.5f};
  float w[3];
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kPowerBlend, trail, w);
  EXPECT_NEAR(w[0], 0.100259f, 1e-6f);  // exp(−2.3)
  EXPECT_NEAR(w[1], 0.316637f, 1e-6f);  // exp(−1.15)
  EXPECT_NEAR(w[2], 0.010052f, 1e-6f);  // exp(−4.6)

  ctx.frameMs = 0.0;  // no frame time: 16.67 ms
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kPowerBlend, trail, w);
  EXPECT_NEAR(w[0], 0.147040f, 1e-6f);  // exp(−2.3·16.67/20) = exp(−1.91705)

  // A decay of 0.1 ms or less leaves the channel without trail.
  ctx.phosphorDecayR = 0.1;
  ctx.phosphorDecayG = 0.05;
  ctx.phosphorDecayB = 0.0;
  ctx.afterglowGain = 50;  // even with afterglow: 0^0.25 = 0
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kPowerBlend, trail, w);
  EXPECT_EQ(w[0], 0.0f);
  EXPECT_EQ(w[1], 0.0f);
  EXPECT_EQ(w[2], 0.0f);
}

TEST(PhosphorTrail, AfterglowRules) {
  kova::KOVARenderContext ctx = TrailContext();
  ctx.phosphorDecayG = 20.0;  // all three channels at w = exp(−2.3) = 0.100259
  ctx.phosphorDecayB = 20.0;
  ctx.afterglowGain = 50;     // ag = 0.5
  const float trail[3] = {0.1f, 0.2f, 0.5f};
  float w[3];
  // 8-bit: w^0.25 = 0.562705. Red, blue: 0.562705·0.15 + 0.100259·0.85 = 0.169626;
  // green, the full gain: 0.562705·0.5 + 0.100259·0.5 = 0.331482.
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kPowerBlend, trail, w);
  EXPECT_NEAR(w[0], 0.169626f, 1e-6f);
  EXPECT_NEAR(w[1], 0.331482f, 1e-6f);
  EXPECT_NEAR(w[2], 0.169626f, 1e-6f);
  // 16-bit and float: w += (1 − min(1, 4·trail))·0.5·0.05: +0.015, +0.005, +0.
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kLiftDark, trail, w);
  EXPECT_NEAR(w[0], 0.115259f, 1e-6f);
  EXPECT_NEAR(w[1], 0.105259f, 1e-6f);
  EXPECT_NEAR(w[2], 0.100259f, 1e-6f);
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kNone, trail, w);
  EXPECT_NEAR(w[0], 0.100259f, 1e-6f);
  // An afterglow of 0.1 % (ag 0.001) is not above 0.001: no lift.
  ctx.afterglowGain = 0.1;
  kova::PhosphorTrailWeights(ctx, AfterglowRule::kPowerBlend, trail, w);
  EXPECT_NEAR(w[1], 0.100259f, 1e-6f);
}

TEST(PhosphorTrail, AddsTheEarlierFrameAtTheSamplePosition) {
  Source8 src(8, 8);
  Source8 trail(8, 8, 102, 204, 255);  // 0.4, 0.8, 1.0
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.trailWorld = &trail.image.world;
  ctx.trailFormat = int32_t(kova::kFmtARGB8);
  ctx.frameMs = 20.0;
  ctx.phosphorDecayR = ctx.phosphorDecayG = ctx.phosphorDecayB = 20.0;  // w = 0.100259
  ctx.phosphor = 50;
  auto run = [&](bool enable, bool valid) {
    ctx.phosphorEnable = enable;
    ctx.trailValid = valid;
    kova::PixelState s = kova_test::BegunStateAt(ctx, 3, 3, 0.2f, 0.5f, 0.99f);
    kova::ApplyPhosphorTrail(ctx, s, AfterglowRule::kPowerBlend);
    return s;
  };
  const kova::PixelState on = run(true, true);
  EXPECT_NEAR(on.R, 0.2f + 0.100259f * 0.5f * 0.4f, 1e-6f);  // 0.220052
  EXPECT_NEAR(on.G, 0.5f + 0.100259f * 0.5f * 0.8f, 1e-6f);  // 0.540104
  EXPECT_EQ(on.B, 1.0f);                                      // 0.99 + 0.050130, limited to 1
  for (auto [enable, valid] : {std::pair{false, true}, std::pair{true, false}}) {
    const kova::PixelState off = run(enable, valid);
    EXPECT_EQ(off.R, 0.2f);
    EXPECT_EQ(off.B, 0.99f);
  }
}

}  // namespace
