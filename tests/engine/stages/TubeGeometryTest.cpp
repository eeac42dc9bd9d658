// Expected values were worked out step by step in single precision (numpy.float32).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/stages/TubeGeometry.h"

namespace kova {
namespace {

// Checks the mapping of normalized screen points onto the tube and the fit scale that goes with
// it, against pinned single-precision results. MapCurvature reads the fit from the context, so a
// caller computes it with ComputeFitScale and stores it first. Neutral input and the sanitizer are
// compared exactly; the curved cases allow kTol. One context with many distortions on serves
// several tests, so changing a value there invalidates their expected numbers together.
constexpr float kTol = 2e-6f;

TEST(TubeGeometry, NeutralGeometryMapsEveryPointToItself) {
  KOVARenderContext ctx{};
  ctx.breathingScale = 1.0;
  for (float x : {-1.0f, -0.3f, 0.0f, 0.7f, 1.0f}) {
    for (float y : {-1.0f, 0.25f, 1.0f}) {
      float mx, my;
      MapCurvature(ctx, x, y, mx, my);
      EXPECT_EQ(mx, x);
      EXPECT_EQ(my, y);
    }
  }
  EXPECT_EQ(ComputeFitScale(ctx), 1.0f);
}

// Shapes 2 and 3 mirror each other: they share a fit, and at the corner (1, 1) their mapped x and
// y swap.
TEST(TubeGeometry, FitScaleAndMappedPointsPerTubeShape) {
  struct Point { float x, y, mx, my; };
  struct Case { int32_t shape; float fit; Point points[3]; };
  // Curvature 50, everything else neutral; the points are mapped with the fit applied.
  const Case cases[] = {
      {1, 0.954999983f, {{1, 1, 0.995871663f, 0.995871663f}, {1, 0, 0.972743332f, 0}, {0.5f, -0.25f, 0.480375111f, -0.240394339f}}},
      {2, 0.943000078f, {{1, 1, 0.971509218f, 0.993350208f}, {1, 0, 0.954887986f, 0}, {0.5f, -0.25f, 0.473473638f, -0.237731919f}}},
      {3, 0.943000078f, {{1, 1, 0.993350208f, 0.971509218f}, {1, 0, 0.96531868f, 0}, {0.5f, -0.25f, 0.475064456f, -0.236935169f}}},
      {4, 0.975000083f, {{1, 1, 0.998735666f, 0.998735666f}, {1, 0, 0.984357595f, 0}, {0.5f, -0.25f, 0.48909831f, -0.244768009f}}},
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.curvature = 50;
    ctx.tubeShape = c.shape;
    ctx.breathingScale = 1.0;
    const float fit = ComputeFitScale(ctx);
    EXPECT_NEAR(fit, c.fit, kTol) << "shape " << c.shape;
    // ComputeFitScale only returns the fit; without this store the mapping would run with the
    // context's initial value and miss the expected points.
    ctx.fitScale = fit;
    for (const Point& p : c.points) {
      float mx, my;
      MapCurvature(ctx, p.x, p.y, mx, my);
      EXPECT_NEAR(mx, p.mx, kTol) << "shape " << c.shape << " at " << p.x << "," << p.y;
      EXPECT_NEAR(my, p.my, kTol) << "shape " << c.shape << " at " << p.x << "," << p.y;
    }
  }
}

TEST(TubeGeometry, NegativeCurvatureFitsAboveOne) {
  KOVARenderContext ctx{};
  ctx.curvature = -40;
  EXPECT_NEAR(ComputeFitScale(ctx), 1.01600003f, kTol);
}

// Fit scale 0.9 and breathing 1.02 are deliberately not 1, so a fit that picked them up would give
// a different number.
KOVARenderContext EveryTermContext() {
  KOVARenderContext ctx{};
  ctx.curvature = 20;
  ctx.tubeShape = 2;
  ctx.barrelPin = 10;
  ctx.pincushion = 30;
  ctx.magRipple = 50;
  ctx.timeValue = 1001;
  ctx.timeScale = 2999;
  ctx.refreshRate = 3;
  ctx.keystoneH = 15;
  ctx.keystoneV = -10;
  ctx.rotation = 5;
  ctx.overscan = 4;
  ctx.breathingScale = 1.02;
  ctx.glassTilt = 12;
  ctx.hLinearity = 20;
  ctx.vLinearity = -15;
  ctx.fitScale = 0.9;
  return ctx;
}

TEST(TubeGeometry, EveryTermInOrder) {
  const KOVARenderContext ctx = EveryTermContext();
  float mx, my;
  MapCurvature(ctx, 0.8f, -0.6f, mx, my);
  EXPECT_NEAR(mx, 0.744260311f, kTol);
  EXPECT_NEAR(my, -0.454197079f, kTol);
  MapCurvature(ctx, -1.0f, 0.5f, mx, my);
  EXPECT_NEAR(mx, -0.911248803f, kTol);
  EXPECT_NEAR(my, 0.358376622f, kTol);
  // The fit ignores the context's own fit scale and breathing.
  EXPECT_NEAR(ComputeFitScale(ctx), 0.890475214f, kTol);
}

// 1001/2999 s is about 0.334 s, or 16.69 periods at 50 Hz and 20.03 at 60 Hz, so the two rates
// land on different phases. At a whole second both would agree and the test would show nothing.
TEST(TubeGeometry, RippleRunsAt50HzForSecamAnd60HzForNtsc) {
  KOVARenderContext ctx = EveryTermContext();
  float mx, my;
  ctx.refreshRate = 2;  // PAL: same as SECAM
  MapCurvature(ctx, 0.8f, -0.6f, mx, my);
  EXPECT_NEAR(mx, 0.744260311f, kTol);
  EXPECT_NEAR(my, -0.454197079f, kTol);
  ctx.refreshRate = 1;
  MapCurvature(ctx, 0.8f, -0.6f, mx, my);
  EXPECT_NEAR(mx, 0.745366752f, kTol);
  EXPECT_NEAR(my, -0.453268766f, kTol);
}

TEST(TubeGeometry, DegenerateScaleLeavesCoordinatesUnscaled) {
  KOVARenderContext ctx{};
  ctx.curvature = 10;
  ctx.overscan = -100;  // w = 0
  ctx.breathingScale = 1.0;
  float mx, my;
  MapCurvature(ctx, 0.5f, 0.5f, mx, my);
  // The curvature still acts, which is why 0.5 grows by a factor of about 1.00226; only the
  // scaling is skipped.
  EXPECT_NEAR(mx, 0.501127541f, kTol);
  EXPECT_NEAR(my, 0.501127541f, kTol);
}

TEST(TubeGeometry, FitWorksOnACopy) {
  KOVARenderContext ctx = EveryTermContext();
  const KOVARenderContext before = ctx;
  (void)ComputeFitScale(ctx);
  EXPECT_EQ(ctx.fitScale, before.fitScale);
  EXPECT_EQ(ctx.breathingScale, before.breathingScale);
}

TEST(TubeGeometry, SanitizedFitScale) {
  // Ordered comparisons with NaN are false, so a test for fit <= 0 alone would let NaN through.
  EXPECT_EQ(SanitizeFitScale(std::numeric_limits<float>::quiet_NaN()), 1.0f);
  EXPECT_EQ(SanitizeFitScale(0.0f), 1.0f);
  EXPECT_EQ(SanitizeFitScale(-2.0f), 1.0f);
  EXPECT_EQ(SanitizeFitScale(0.95f), 0.95f);
}

}  // namespace
}  // namespace kova
