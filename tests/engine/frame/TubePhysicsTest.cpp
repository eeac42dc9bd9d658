// Expected values worked out by hand from the formulas (constants as 32-bit floats).
#include <gtest/gtest.h>

#include "engine/frame/TubePhysics.h"

namespace kova {
namespace {

// The tests fill this by position, so the field order must match the order of the numbers in each
// braced list; swapping two fields would still compile.
struct Expected {
  double threshold, radius, currentLimit, psuSag, rasterBloom, colorTempShift, retraceLine, focusDrift;
};

// The EXPECT macros carry on after a mismatch, so one run reports all the outputs that are off. A
// tol of 0 demands exact equality.
void ExpectTube(const KOVARenderContext& ctx, const Expected& e, double tol) {
  EXPECT_NEAR(ctx.halationThreshold, e.threshold, tol);
  EXPECT_NEAR(ctx.halationRadius, e.radius, tol);
  EXPECT_NEAR(ctx.beamCurrentLimit, e.currentLimit, tol);
  EXPECT_NEAR(ctx.psuSag, e.psuSag, tol);
  EXPECT_NEAR(ctx.rasterBloom, e.rasterBloom, tol);
  EXPECT_NEAR(ctx.colorTempShift, e.colorTempShift, tol);
  EXPECT_NEAR(ctx.hRetraceLine, e.retraceLine, tol);
  EXPECT_NEAR(ctx.focusDrift, e.focusDrift, tol);
}

TEST(TubePhysics, AllInputsZero) {
  KOVARenderContext ctx{};
  // A beamGain of 0 gives (0 - 1) x 0.75 = -0.75, which clamps to g = 0, so the threshold stays at
  // 62.
  DeriveTubeParams(ctx);
  ExpectTube(ctx, {62, 70, 0, 0, 0, 0, 0, 0}, 0.0);
}

TEST(TubePhysics, StrongHalationClampsTheThreshold) {
  // g = 1: threshold 62 - 20 - 10 - 10 = 22, clamped to 28.
  KOVARenderContext ctx{};
  ctx.halation = 100;
  ctx.glow = 100;
  // (3 - 1) x 0.75 = 1.5, clamped to g = 1.
  ctx.beamGain = 3;
  DeriveTubeParams(ctx);
  ExpectTube(ctx, {28, 160, 42, 26, 18, 38, 0, 0}, 1e-5);
}

TEST(TubePhysics, BeamGainDrive) {
  struct Case { double beamGain, threshold; };
  // threshold = 62 - 10 g with g = clamp((beamGain - 1) x 0.75, 0, 1).
  const Case cases[] = {{0.5, 62}, {1.0, 62}, {1.4, 59}, {2.34, 52}, {5.0, 52}};
  // 1.4 gives g = 0.3 and 62 - 3 = 59; 2.34 gives 1.005, just past the upper clamp.
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.beamGain = c.beamGain;
    DeriveTubeParams(ctx);
    EXPECT_NEAR(ctx.halationThreshold, c.threshold, 1e-5) << c.beamGain;
  }
}

TEST(TubePhysics, EveryTermWithRetraceLine) {
  // g = 0.45, w = 4.
  KOVARenderContext ctx{};
  // 0.6 x 0.75 = 0.45 lies inside the clamp, and the threshold becomes 62 - 6 - 2.5 - 4.5 = 49.
  ctx.beamGain = 1.6;
  ctx.warmupGlow = 40;
  ctx.halation = 30;
  ctx.glow = 25;
  ctx.diffusion = 15;
  ctx.bloom = 20;
  ctx.phosphor = 35;
  ctx.signalLoss = 12;
  ctx.voltageSagCoupling = 50;
  ctx.focusBreathing = 10;
  ctx.tubeAging = 45;
  ctx.retraceLeakGain = 30;
  ctx.vBlankLines = 1;
  ctx.dynamicFocus = 20;
  ctx.gridBiasDrift = 5;
  DeriveTubeParams(ctx);
  // Double arithmetic on float constants: within a few 1e-6 of the decimal values.
  ExpectTube(ctx, {49, 102.25, 27.92, 32.9, 18.5, 28.7, 12.16, 17.75}, 2e-6);
  // Reusing the context shows that a second derivation overwrites the earlier 12.16 with zero,
  // though retraceLeakGain is still 30.
  ctx.vBlankLines = 0;
  DeriveTubeParams(ctx);
  EXPECT_EQ(ctx.hRetraceLine, 0.0);
}

}  // namespace
}  // namespace kova
