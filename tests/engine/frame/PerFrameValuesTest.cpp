// Per-frame values on tables of hand-worked cases (single-precision steps worked
// out with a throwaway numpy.float32 calculation where the formula is in float).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/frame/AnalysisFixtures.h"
#include "engine/frame/PerFrameValues.h"

namespace kova {
namespace {

TEST(PerFrameValues, GlitchTimeJitter) {
  struct Case { int32_t seed, timeValue, timeScale; double jitter; int32_t moved; };
  const Case cases[] = {
      {0, 1000, 30000, 100, 1034},               // r = 0.5069942: +34.97 units, truncated
      {0, 5000, 24000, 40, 5077},                // r = 0.5487295: +77.97
      {7, 1000, 30000, 100, 0},                  // r = 0.0117353: -2441 moves before 0
      {3, 0, 30000, 100, 0},                     // a backward move at time 0 gives 0
      {0, 0, 30000, 100, 211},                   // r = 0.5422171: +211.09
      {12, 2147483000, 30000, 100, 2147482234},  // r = 0.3467282: -766.36
      {0, 2147483000, 30000, 100, INT32_MAX},    // +1795 saturates instead of wrapping
      {0, 1000, 30000, 0.001, 1000},             // at or below 0.001: no move
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.wireSeed = c.seed;
    ctx.timeValue = c.timeValue;
    ctx.timeScale = c.timeScale;
    ctx.glitchTimeJitter = c.jitter;
    ApplyGlitchTimeJitter(ctx);
    EXPECT_EQ(ctx.timeValue, c.moved) << c.seed << " " << c.timeValue;
  }
}

TEST(PerFrameValues, JitterStaysWithinATwelfthOfASecond) {
  for (int32_t t = 0; t < 300000; t += 1237) {
    KOVARenderContext ctx{};
    ctx.timeValue = t + 3000;
    ctx.timeScale = 30000;
    ctx.glitchTimeJitter = 100;
    ApplyGlitchTimeJitter(ctx);
    EXPECT_LT(std::abs(ctx.timeValue - (t + 3000)), 2500);
  }
}

TEST(PerFrameValues, BeamSpot) {
  struct Case { int32_t quality, width; double maskPitch; int32_t taps; };
  const Case cases[] = {
      {3, 1920, 3, 9},    // 9 x 1 x 1.1 = 9.9
      {3, 3840, 3, 13},   // width factor caps at 1.6: 15.84, count caps at 13
      {2, 1920, 3, 5},    // 5.5
      {1, 1920, 3, 3},    // 3.3
      {4, 1920, 3, 3},    // any other quality: base 3
      {3, 1000, 6, 7},    // 9 x 0.7 x (1.4 x 0.3 + 0.8) = 7.686
      {3, 2400, 2.4, 11}, // 9 x 1.25 x 1.04 = 11.7
      {1, 100, 1, 3},     // 3 x 0.7 x 1.01 = 2.12, at least 3
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.quality = c.quality;
    ctx.width = c.width;
    ctx.maskPitch = c.maskPitch;
    DeriveBeamSpot(ctx);
    EXPECT_EQ(ctx.tapCount, c.taps) << c.quality << " " << c.width << " " << c.maskPitch;
  }

  KOVARenderContext ctx{};
  ctx.motionBlur = 10;
  ctx.bloom = 20;
  ctx.phosphor = 30;
  ctx.beamGain = 1.5;
  ctx.scanThickness = 2;
  DeriveBeamSpot(ctx);
  EXPECT_NEAR(ctx.spotSigma, 0.88, 1e-7);  // (0.1 + 0.4 + 0.3) x (0.3 + 0.8)
  EXPECT_EQ(ctx.invScanThickness, 0.5);
  ctx = KOVARenderContext{};
  ctx.scanThickness = 0.2;
  DeriveBeamSpot(ctx);
  EXPECT_NEAR(ctx.spotSigma, 0.0008, 1e-10);  // 0.001 x 0.8
  EXPECT_EQ(ctx.invScanThickness, 2.0);
}

TEST(PerFrameValues, FastModeCapsTapsAndNarrowsTheSpot) {
  KOVARenderContext ctx{};
  ctx.tapCount = 9;
  ctx.spotSigma = 0.5;
  ApplyFastMode(ctx, true);
  EXPECT_TRUE(ctx.fastMode);
  EXPECT_EQ(ctx.tapCount, 3);
  EXPECT_DOUBLE_EQ(ctx.spotSigma, 0.35);
  ctx.tapCount = 9;
  ctx.spotSigma = 0.5;
  ApplyFastMode(ctx, false);
  EXPECT_FALSE(ctx.fastMode);
  EXPECT_EQ(ctx.tapCount, 9);
  EXPECT_EQ(ctx.spotSigma, 0.5);
}

TEST(PerFrameValues, ColourTemperature) {
  struct Case { int32_t mode; double r, g, b; };
  const Case cases[] = {{1, 1.06, 1.0, 0.93}, {2, 1.0, 1.0, 1.0}, {3, 0.9, 1.0, 1.12}, {0, 0.9, 1.0, 1.12},
                        {7, 0.9, 1.0, 1.12}};
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.colorTempMode = c.mode;
    DeriveColorTemperature(ctx);
    EXPECT_EQ(ctx.ctR, c.r) << c.mode;
    EXPECT_EQ(ctx.ctG, c.g) << c.mode;
    EXPECT_EQ(ctx.ctB, c.b) << c.mode;
  }
}

TEST(PerFrameValues, DrsScale) {
  struct Case { bool enabled; int32_t percent; double scale; };
  const Case cases[] = {{true, 40, 2.5}, {true, 100, 1.0}, {true, 200, 1.0}, {true, 0, 100.0}, {false, 40, 1.0}};
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.drsEnabled = c.enabled;
    ctx.drsScalePercent = c.percent;
    DeriveDrsScale(ctx);
    EXPECT_EQ(ctx.drsScale, c.scale) << c.percent;
  }
}

TEST(PerFrameValues, RefreshFlicker) {
  struct Case { int32_t timeValue, timeScale, refresh; double flicker; };
  const Case cases[] = {
      {0, 29999, 1, 0.98},
      {1, 239, 1, 0.980523586},   // t = 1/240 s at 60 Hz
      {1, 239, 2, 0.980436325},   // the same time at 50 Hz
      {10, 29, 3, 0.999696195},   // SECAM runs at 50 Hz
      {1000, -1, 1, 0.98},        // a divisor of 0 gives 0 seconds
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.timeValue = c.timeValue;
    ctx.timeScale = c.timeScale;
    ctx.refreshRate = c.refresh;
    DeriveRefreshFlicker(ctx);
    EXPECT_NEAR(ctx.refreshFlicker, c.flicker, 1e-7) << c.timeValue << "/" << c.timeScale;
  }
}

TEST(PerFrameValues, PhosphorDecaysAndWeights) {
  struct Case { int32_t type; bool enable; double frameMs, afterglow; double decay[3]; double weight[3]; };
  const PhosphorSettings base{true, 0.5, 35.0, 6.0, 0.0};
  const Case cases[] = {
      // P22 Slow Green at 60 fps: exp(-16.67 / 6) and exp(-16.67 / 35).
      {6, true, 16.67, 0, {6, 35, 6}, {0.0621419847, 0.621086001, 0.0621419847}},
      // P22 (Standard) takes the user's decays; 0.5 ms counts as 1 ms.
      {1, true, 16.67, 0, {0.5, 35, 6}, {5.75852113e-08, 0.621086001, 0.0621419847}},
      // P31 at 30 fps with afterglow 50: exp(-33.37 / 20) x 1.5.
      {2, true, 33.37, 50, {20, 20, 20}, {0.282794476, 0.282794476, 0.282794476}},
      {3, true, 16.67, 0, {5, 5, 5}, {0.035650216, 0.035650216, 0.035650216}},
      // Off: no weights, but the decays still follow the phosphor type.
      {4, false, 16.67, 0, {20, 20, 20}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.phosphorType = c.type;
    ctx.frameMs = c.frameMs;
    ctx.phosphorDecayR = 999;  // preset switches may have written these; the parameters win
    PhosphorSettings p = base;
    p.enable = c.enable;
    p.afterglowGain = c.afterglow;
    DerivePhosphorPersistence(ctx, p);
    EXPECT_EQ(ctx.phosphorEnable, c.enable);
    EXPECT_EQ(ctx.afterglowGain, c.afterglow);
    const double decays[3] = {ctx.phosphorDecayR, ctx.phosphorDecayG, ctx.phosphorDecayB};
    const double weights[3] = {ctx.phosphorWeightR, ctx.phosphorWeightG, ctx.phosphorWeightB};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(decays[i], c.decay[i]) << "type " << c.type << " channel " << i;
      EXPECT_NEAR(weights[i], c.weight[i], c.weight[i] * 1e-6) << "type " << c.type << " channel " << i;
    }
  }
}

TEST(PerFrameValues, PersistenceFrameCount) {
  struct Case { float weight; int32_t frames; };
  const Case cases[] = {
      {0.5f, 4},  {0.6f, 5},   {0.7f, 8}, {0.9f, 8},                            // ln 0.05 / ln w, at most 8
      {0.0013f, 0}, {0.001f, 0}, {0.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {0.9999f, 8},                                                              // ln 0.05 / ln 0.9999 ≈ 29956
      {1.0f, 0},  {1.2f, 0},   {std::numeric_limits<float>::infinity(), 0},     // never fades: no blending
  };
  for (const Case& c : cases) EXPECT_EQ(PersistenceFrameCount(c.weight), c.frames) << c.weight;
}

TEST(PerFrameValues, GridStepFromDownsampleScale) {
  struct Case { double scale; int32_t width, height, step; };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const Case cases[] = {
      {2.4, 100, 100, 2}, {2.5, 100, 100, 3}, {0.3, 100, 100, 1}, {-7, 100, 100, 1},
      {4, 5, 4, 4},       {nan, 100, 100, 1}, {1e30, 5, 4, 4},    {inf, 3, 9, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(GridStepFromDownsampleScale(c.scale, c.width, c.height), c.step) << c.scale;
}

TEST(PerFrameValues, DerivationsRunInTheirOrder) {
  // All-white 8-bit source: the beam spot takes bloom and gain before the picture-level
  // feedback, Fast Mode then narrows it; the feedback raises bloom and scan opacity.
  auto white = kova_test::MakePicture<Depth8>(8, 8, [](int32_t, int32_t) { return kova_test::UnitRgb{1, 1, 1}; });
  KOVARenderContext ctx{};
  ctx.srcWorld = &white->world;
  ctx.width = 8;
  ctx.height = 8;
  ctx.quality = 3;
  ctx.maskPitch = 3;
  ctx.bloom = 20;
  ctx.beamGain = 1.5;
  ctx.scanOpacity = 50;
  ctx.colorTempMode = 1;
  ctx.refreshRate = 1;
  ctx.timeScale = 29999;
  ctx.frameMs = 16.67;
  ctx.phosphorType = 6;
  PerFrameInputs in;
  in.fastMode = true;
  in.phosphor = {true, 10, 10, 10, 0};
  DerivePerFrameValues(ctx, in);

  EXPECT_EQ(ctx.apl, 1.0);
  EXPECT_NEAR(ctx.spotSigma, 0.4 * 1.1 * 0.7, 1e-7);  // bloom 20, gain 1.5: before the feedback
  EXPECT_EQ(ctx.tapCount, 3);                          // 9 x 0.7 x 1.1 = 6.93 -> 6, Fast Mode -> 3
  EXPECT_DOUBLE_EQ(ctx.beamGain, 1.5 * 0.65);
  EXPECT_EQ(ctx.bloom, 30.0);
  EXPECT_EQ(ctx.scanOpacity, 58.0);
  EXPECT_EQ(ctx.scanOpacityN, 0.58);
  EXPECT_EQ(ctx.ctR, 1.06);
  EXPECT_EQ(ctx.drsScale, 1.0);
  EXPECT_NEAR(ctx.refreshFlicker, 0.98, 1e-7);
  EXPECT_EQ(ctx.glitchSrcScaleX, 1.0f);
  EXPECT_EQ(ctx.phosphorDecayG, 35.0);
  EXPECT_NEAR(ctx.phosphorWeightG, 0.621086001, 1e-6);
}

}  // namespace
}  // namespace kova
