// The last moves of the sample position: the border fade of every displacement
// with all disturbances on, the bloom deflection, the scan velocity modulation
// and the focus radius.
#include <gtest/gtest.h>

#include "tests/engine/stages/DisplacementFixture.h"
#include "TestImage.h"
#include "engine/stages/BeamDeflection.h"

namespace {

using kova_test::PlainContext;
using kova_test::RunGroups;

TEST(BeamDeflection, OutermostPixelsKeepThePureGeometryPosition) {
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  kova_test::SetSeconds(ctx, 1737);
  ctx.rollEnabled = true;
  ctx.rollSpeed = 0.7;
  ctx.tearEnabled = true;
  ctx.tearStrength = 30;
  ctx.tearDensity = 5;
  ctx.tearSpeed = 5;
  ctx.jitter = 10;
  ctx.jitterFreq = 2;
  ctx.syncChewStrength = 100;
  ctx.syncChewWidth = 100;
  ctx.deGaussState = 80;
  ctx.fieldShiftEnabled = true;
  ctx.fieldShift = 3;
  ctx.wireStrength = 80;
  ctx.wireDropouts = 50;
  ctx.wireSpeed = 70;
  ctx.glitchIntensity = 100;
  ctx.noise = 50;
  ctx.headSwitchStrength = 100;
  ctx.headSwitchHeight = 30;
  ctx.warpStrength = 50;
  ctx.warpSpeed = 2;
  ctx.warpFreqY = 3;
  ctx.rfEnabled = true;
  ctx.rfStrength = 100;
  auto expectGeometry = [&](int32_t x, int32_t y) {
    const kova::PixelState s = RunGroups(ctx, x, y);
    EXPECT_EQ(s.borderFade, 0.0f) << x << "," << y;
    EXPECT_EQ(s.fx, s.baseFx) << x << "," << y;
    EXPECT_EQ(s.fy, s.baseFy) << x << "," << y;
  };
  for (int32_t y = 0; y < 50; ++y) {
    expectGeometry(0, y);
    expectGeometry(99, y);
  }
  for (int32_t x = 0; x < 100; ++x) {
    expectGeometry(x, 0);
    expectGeometry(x, 49);
  }
  // From 6 pixels inside, the disturbances move the sample in full.
  int moved = 0;
  for (int32_t y = 6; y < 44; y += 5)
    for (int32_t x = 6; x < 94; x += 7) {
      const kova::PixelState s = RunGroups(ctx, x, y);
      EXPECT_EQ(s.borderFade, 1.0f);
      if (s.fx != s.baseFx && s.fy != s.baseFy) ++moved;
    }
  EXPECT_EQ(moved, 8 * 13);
}

TEST(BeamDeflection, BloomPullsTowardsTheCentreByThePictureLevel) {
  // The frame's picture level drives the pull, not the source under the beam: on a
  // black source with apl 1, k = 1 × ((0 × 0.5 + 1) × (50/100 × 0.08)) = 0.04 with beam
  // gain 0; (10, 5) moves to 10 − (10 − 50) × 0.04 = 11.6 and 5 − (5 − 25) × 0.04 = 5.8.
  kova_test::TestImage black(100, 50, 400, 0);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) black.SetPixel<uint8_t>(x, y, 255, 0, 0, 0);
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.srcWorld = &black.world;
  ctx.bloom = 50;
  ctx.apl = 1.0;
  kova::PixelState s = RunGroups(ctx, 10, 5, 3);  // before the always-on quality jitter
  kova::BloomDeflection(ctx, s);
  EXPECT_NEAR(s.fx, 11.6f, 1e-4f);
  EXPECT_NEAR(s.fy, 5.8f, 1e-4f);
  // Beam gain 2 doubles the pull: k = 2 × 0.04.
  ctx.beamGain = 2;
  s = RunGroups(ctx, 10, 5, 3);
  kova::BloomDeflection(ctx, s);
  EXPECT_NEAR(s.fx, 13.2f, 1e-4f);
  // Picture level 0.25 on the same black source: k = 0.25 × 0.04 × 2 = 0.02, fx = 10.8.
  ctx.apl = 0.25;
  s = RunGroups(ctx, 10, 5, 3);
  kova::BloomDeflection(ctx, s);
  EXPECT_NEAR(s.fx, 10.8f, 1e-4f);
}

TEST(BeamDeflection, ScanVelocityFollowsTheBrightnessStepByConnection) {
  // Columns 0..49 black, 50..99 white (opaque). At fx 50 the right tap (51) is white and the
  // left tap (49) black: dx = (1 − 0) × s × 2 with s = clamp(svm/100 × mult, 0, 1).
  kova_test::TestImage step(100, 50, 400, 0);
  for (int32_t y = 0; y < 50; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      const uint8_t v = x >= 50 ? 255 : 0;
      step.SetPixel<uint8_t>(x, y, 255, v, v, v);
    }
  struct Case { int32_t conn; double svm; float dx; };
  const Case cases[] = {
      {1, 10, -0.5f},   // RF: s = 0.25
      {2, 10, -0.3f},   // Composite: 0.15
      {3, 10, -0.1f},   // S-Video: 0.05
      {4, 10, 0.0f},    // RGB: none
      {0, 10, -0.2f},   // other: 1
      {1, 500, -2.0f},  // s limited to 1
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = PlainContext(100, 50);
    ctx.srcWorld = &step.world;
    ctx.connType = c.conn;
    ctx.svmStrength = c.svm;
    kova::PixelState s = RunGroups(ctx, 50, 20, 4);
    const float before = s.fx;
    kova::ScanVelocityModulation<kova::Kernel8>(ctx, s);
    EXPECT_NEAR(s.fx - before, c.dx, 1e-5f) << c.conn << " " << c.svm;
  }
}

TEST(BeamDeflection, FocusRadiusGrowsTowardsTheEdgeAndDrifts) {
  // max(0, dynamicFocus/100 × (tubeR2 − 0.1) × 4): the corner (tubeR2 2) 0.5 × 1.9 × 4 = 3.8;
  // the centre is below 0.1 and gives 0. Focus drift 50 at t 0 adds
  // 3 × ((sin 1.5 × 0.4 + sin 0 × 0.6) × 0.5 + 0.5) × 0.5 × 2 = 2.098497.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.dynamicFocus = 50;
  kova::PixelState corner = RunGroups(ctx, 0, 0);
  EXPECT_NEAR(corner.tubeR2, 2.0f, 1e-6f);
  EXPECT_NEAR(corner.focusRadius, 3.8f, 1e-5f);
  EXPECT_EQ(RunGroups(ctx, 50, 25).focusRadius, 0.0f);
  ctx.focusDrift = 50;
  EXPECT_NEAR(RunGroups(ctx, 0, 0).focusRadius, 3.8f + 2.098497f, 1e-5f);
  kova::PixelState s = RunGroups(ctx, 0, 0);
  kova::SetFocusRadius(ctx, s, /*withDrift=*/false);  // the 16-bit and float kernels' form
  EXPECT_NEAR(s.focusRadius, 3.8f, 1e-5f);
}

}  // namespace
