// The neighbour samples the skirt-and-trail group hands on, their edge gradient
// (only with RF on), and the RF colour that acts on edges alone.
#include <gtest/gtest.h>

#include "engine/kernels/PixelStages8.h"
#include "engine/stages/RfColour.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace {

using kova_test::Source8;

TEST(NeighbourSamples, TakenAroundTheSamplePositionEdgeGradientOnlyWithRf) {
  // R = 10x + 8y, G = 100, B = 4x + 20y at (8, 4): nR − nL = (20, 0, 8),
  // nD − nU = (16, 0, 40) in bytes; edgeGrad = min(1, 0.5·84/255) = 0.164706.
  Source8 src(16, 10);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 16; ++x) src.Set(x, y, uint8_t(10 * x + 8 * y), 100, uint8_t(4 * x + 20 * y));
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  for (bool rf : {false, true}) {
    ctx.rfEnabled = rf;
    kova::PixelState s = kova_test::BegunStateAt(ctx, 8, 4, 0.5f, 0.5f, 0.5f);
    s.edgeGrad = 0.7f;  // whatever came before is replaced
    kova::StageBeamSkirtTrail(ctx, s);
    EXPECT_FLOAT_EQ(s.nL.r, 102.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.nR.b, 116.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.nU.b, 92.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.nD.r, 120.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.nD.a, 1.0f);
    if (rf)
      EXPECT_NEAR(s.edgeGrad, 42.0f / 255.0f, 1e-6f);
    else
      EXPECT_EQ(s.edgeGrad, 0.0f);
  }
}

TEST(NeighbourSamples, RfColourActsOnEdgesOnly) {
  Source8 src(8, 8);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.rfEnabled = true;
  ctx.rfStrength = 50;
  ctx.rfFreq = 10;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 4, 4, 0.5f, 0.5f, 0.5f);
  s.tubeY = 0.5f;
  s.edgeGrad = 0.0f;
  kova::ApplyRfColour(ctx, s, 1.25f);
  EXPECT_NEAR(s.R, 0.5f, 1e-6f);
  EXPECT_NEAR(s.B, 0.5f, 1e-6f);
  // edgeGrad 0.5, time 1.25, tube (0, 0.5), rfAngle 0:
  // a = sin(0.125·2π)·0.06 = 0.042426; o = sin((−0.5 sin a·10 + 0.4125)·2π)·0.5·0.5 = 0.237973;
  // I = 0.18 o, Q = −0.15 o → (0.518783, 0.511444, 0.391834).
  s.edgeGrad = 0.5f;
  kova::ApplyRfColour(ctx, s, 1.25f);
  EXPECT_NEAR(s.R, 0.518783f, 2e-6f);
  EXPECT_NEAR(s.G, 0.511444f, 2e-6f);
  EXPECT_NEAR(s.B, 0.391834f, 2e-6f);
}

}  // namespace
