// The small blends of nearby source samples in the skirt-and-trail group: the
// left-edge flag, glass diffusion, radial defocus and the power-up colour split.
#include <gtest/gtest.h>

#include "tests/engine/stages/SkirtMaskFixture.h"
#include "engine/stages/SourceBlends.h"

namespace {

using kova_test::Source8;

constexpr float kFlat = 102.0f / 255.0f;  // 0.4

TEST(SourceBlends, LeftEdgeFlagInTheFirstSixPercent) {
  // W = 100: the flag spans max(1, 6) pixels. fx = 3: m = 0.5, a = min(0.15, 0.05) = 0.05;
  // on a flat 0.4 source: 0.4·0.05 + 0.2·0.95 = 0.21. From fx = 6 on nothing happens.
  Source8 src(100, 4, 102, 102, 102);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  kova::PixelState s = kova_test::BegunStateAt(ctx, 3, 1, 0.2f, 0.2f, 0.2f);
  kova::ApplyLeftEdgeFlag<kova::Kernel8>(ctx, s);
  EXPECT_NEAR(s.G, 0.21f, 1e-6f);
  for (int32_t x : {6, 7, 50}) {
    kova::PixelState t = kova_test::BegunStateAt(ctx, x, 1, 0.2f, 0.2f, 0.2f);
    kova::ApplyLeftEdgeFlag<kova::Kernel8>(ctx, t);
    EXPECT_EQ(t.G, 0.2f) << x;
  }
}

TEST(SourceBlends, DiffusionByHand) {
  // Flat 0.4 source, colour 0.2, diffusion 50, spot gain 1: ring mean 0.4, 0.4^1.15 = 0.348633;
  // a = min(0.6, (0.2·0.5 + 0.3)·0.5) = 0.2 → 0.348633·0.2 + 0.2·0.8 = 0.229727.
  Source8 src(16, 16, 102, 102, 102);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  kova::PixelState s = kova_test::BegunStateAt(ctx, 8, 8, 0.2f, 0.2f, 0.2f);
  kova::ApplyDiffusion<kova::Kernel8>(ctx, s);
  EXPECT_EQ(s.R, 0.2f);  // diffusion 0: off
  ctx.diffusion = 50;
  kova::ApplyDiffusion<kova::Kernel8>(ctx, s);
  EXPECT_NEAR(s.R, 0.229727f, 2e-6f);
}

TEST(SourceBlends, RadialDefocusTowardsTheEdge) {
  // Tube (0.6, 0.8): tubeR = 1; a = min(0.12, 1·1·0.18) = 0.12 → 0.4·0.12 + 0.2·0.88 = 0.224.
  Source8 src(8, 8, 102, 102, 102);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  kova::PixelState s = kova_test::BegunStateAt(ctx, 4, 4, 0.2f, 0.2f, 0.2f);
  s.tubeX = 0.6f;
  s.tubeY = 0.8f;
  kova::ApplyRadialDefocus(ctx, s, kova::SampleCross<kova::Kernel8>(ctx, s, s.fx, s.fy));
  EXPECT_NEAR(s.tubeR, 1.0f, 1e-6f);
  EXPECT_NEAR(s.B, 0.224f, 1e-6f);
  // At the tube centre nothing mixes.
  kova::PixelState c = kova_test::BegunStateAt(ctx, 4, 4, 0.2f, 0.2f, 0.2f);
  kova::ApplyRadialDefocus(ctx, c, kova::SampleCross<kova::Kernel8>(ctx, c, c.fx, c.fy));
  EXPECT_EQ(c.B, 0.2f);
  EXPECT_EQ(c.tubeR, 0.0f);
}

TEST(SourceBlends, PowerUpColourSplitAtSwitchOn) {
  // t = 0: q = 1, z = 0.5, a = 0.06; tube (1, 0): red from (fx − 0.5, fy), blue from (fx + 0.5, fy).
  // R = 20x, B = 10x (bytes), fx = 4: red 70/255, blue 45/255;
  // R = 0.274510·0.06 + 0.2·0.94 = 0.204471, B = 0.176471·0.06 + 0.2·0.94 = 0.198588.
  Source8 src(8, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 8; ++x) src.Set(x, y, uint8_t(20 * x), 0, uint8_t(10 * x));
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.timeValue = 0;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 4, 2, 0.2f, 0.2f, 0.2f);
  s.tubeX = 1.0f;
  kova::ApplyPowerUpColourSplit<kova::Kernel8>(ctx, s);
  EXPECT_NEAR(s.R, 0.204471f, 1e-6f);
  EXPECT_EQ(s.G, 0.2f);
  EXPECT_NEAR(s.B, 0.198588f, 1e-6f);
}

}  // namespace
