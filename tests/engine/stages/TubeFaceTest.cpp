// The tube face of a pixel: the inside test and vignette by tube shape, the
// geometry position, breathing and the border fade.
#include <gtest/gtest.h>

#include "tests/engine/stages/DisplacementFixture.h"
#include "engine/stages/TubeFace.h"

namespace {

using kova_test::PlainContext;
using kova_test::RunGroups;

TEST(TubeFace, InsideAndVignetteByTubeShape) {
  // ax, ay = |nx|, |ny|, scaled by (0.8, 1.2) for shape 2 and (1.2, 0.8) for shape 3;
  // inside when both are at most 1; gain = max(0, 1 − (ay² + ax²) × 0.35 × v) × inside.
  struct Case { int32_t shape; float nx, ny; double vignette; float inside, gain; };
  const Case cases[] = {
      {1, 1.0f, 0.0f, 0.0, 1.0f, 1.0f},          // |nx| = 1 lies on a spherical tube
      {3, 1.0f, 0.0f, 0.0, 0.0f, 0.0f},          // 1 × 1.2 > 1: off a vertical cylinder
      {3, 1.0f, 0.0f, 25.0, 0.0f, 0.0f},         // outside: no vignette gain at all
      {1, 1.0f, 0.0f, 25.0, 1.0f, 0.9125f},      // 1 − 1 × 0.35 × 0.25
      {4, 1.0f, 0.0f, 25.0, 1.0f, 0.9125f},      // other shapes as the sphere
      {2, 1.0f, 0.0f, 25.0, 1.0f, 0.944f},       // ax 0.8: 1 − 0.64 × 0.0875
      {3, 0.0f, 1.0f, 25.0, 1.0f, 0.944f},       // ay 0.8 on the vertical cylinder
      {2, 0.0f, 1.0f, 25.0, 0.0f, 0.0f},         // ay 1.2: off the horizontal cylinder
      {1, 1.0f, 1.0f, 25.0, 1.0f, 0.825f},       // corner: 1 − 2 × 0.0875
      {2, 1.0f, 0.8f, 25.0, 1.0f, 0.86336f},     // ax 0.8, ay 0.96: 1 − 1.5616 × 0.0875
      {1, 0.5f, 0.5f, 0.00001, 1.0f, 1.0f},      // vignette 0.0000001 is below the gate
      {1, 1.0f, 0.0f, 500.0, 1.0f, 0.0f},        // 1 − 0.35 × 5 < 0: limited to 0
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = PlainContext();
    ctx.tubeShape = c.shape;
    ctx.vignette = c.vignette;
    kova::PixelState s;
    s.nx = c.nx;
    s.ny = c.ny;
    kova::TestTubeShape(ctx, s);
    EXPECT_EQ(s.insideTube, c.inside) << c.shape << " " << c.nx << "," << c.ny;
    EXPECT_NEAR(s.vignetteGain, c.gain, 1e-6f) << c.shape << " " << c.nx << "," << c.ny << " v " << c.vignette;
  }

  // The rows where the horizontal cylinder cuts off, 50 rows: ny = (py − 25)/25 and
  // ay = |ny| × 1.2, so rows 5..45 (ay 0.96) are inside and rows 4 and 46 (ay 1.008) not.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.tubeShape = 2;
  for (auto [row, inside] : {std::pair{4, 0.0f}, {5, 1.0f}, {25, 1.0f}, {45, 1.0f}, {46, 0.0f}})
    EXPECT_EQ(RunGroups(ctx, 50, row, 1).insideTube, inside) << row;
}

TEST(TubeFace, GeometryPositionAndBreathing) {
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  kova::PixelState s = RunGroups(ctx, 30, 10, 1);
  EXPECT_NEAR(s.baseFx, 30.0f, 1e-5f);  // identity geometry: hw × nx + hw = px
  EXPECT_NEAR(s.baseFy, 10.0f, 1e-5f);
  EXPECT_EQ(s.fx, s.baseFx);
  EXPECT_EQ(s.fy, s.baseFy);

  // Breathing 50 with beam gain 2: k = 1 − 0.5 × (1 − 2) × 0.15 = 1.075 on the tube
  // coordinates: tubeX = −0.4 × 1.075 = −0.43, baseFx = 50 − 21.5 = 28.5.
  ctx.breathingStr = 50;
  ctx.beamGain = 2;
  s = RunGroups(ctx, 30, 10, 1);
  EXPECT_NEAR(s.tubeX, -0.43f, 1e-6f);
  EXPECT_NEAR(s.baseFx, 28.5f, 1e-5f);
  kova::MapTubeCoordinates(ctx, s, /*breathing=*/false);  // the float kernel's form
  EXPECT_NEAR(s.tubeX, -0.4f, 1e-6f);
}

TEST(TubeFace, BorderFadeOverSixTimesTheReduction) {
  // Smoothstep(0, 6·d, e), e the distance of the geometry position from the nearest border.
  struct Case { int32_t d, originX, x; float fade; };
  const Case cases[] = {
      {1, 0, 3, 0.5f},       // e = 3 of 6: S(0.5)
      {2, 1, 1, 0.15625f},   // px = 1 × 2 + 1 = 3, e = 3 of 12: S(0.25) = 0.0625 × 2.5
      {1, 0, 0, 0.0f},       // the outermost column
      {1, 0, 99, 0.0f},      // (width − 1) − 99
      {1, 0, 6, 1.0f},
      {1, 0, 50, 1.0f},
  };
  for (const Case& c : cases) {
    kova::KOVARenderContext ctx = PlainContext(100, 50);
    ctx.downsampleFactor = c.d;
    ctx.outputOriginX = c.originX;
    // The row: the middle one (full-resolution row 25) for both reductions.
    const kova::PixelState s = RunGroups(ctx, c.x, 25 / c.d, 1);
    EXPECT_NEAR(s.borderFade, c.fade, 2e-5f) << c.d << " " << c.x;
  }
  // The float kernel's width of 6 pixels, whatever the reduction.
  kova::KOVARenderContext ctx = PlainContext(100, 50);
  ctx.downsampleFactor = 2;
  kova::PixelState s = RunGroups(ctx, 1, 12, 1);  // px 2: e = 2
  kova::SetBorderFade(ctx, s, 6.0f);
  EXPECT_NEAR(s.borderFade, 0.25925926f, 2e-5f);  // S(1/3) = (1/9) × (7/3)
}

}  // namespace
