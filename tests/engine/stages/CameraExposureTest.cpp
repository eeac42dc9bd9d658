// The filming camera's exposure, white balance and sensor noise on one pixel.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/stages/CameraExposure.h"
#include "engine/frame/KOVARenderContext.h"

namespace camera_exposure_test {
namespace {

kova::KOVARenderContext Neutral() {
  kova::KOVARenderContext ctx{};
  ctx.isoGain = 1.0;
  ctx.exposureCompEV = 0.0;
  ctx.wbKelvin = 6500.0;
  ctx.sensorNoise = 0.0;
  return ctx;
}

struct Rgb {
  float r, g, b;
};

Rgb Expose(const kova::KOVARenderContext& ctx, Rgb c, int32_t x = 0, int32_t y = 0) {
  kova::ApplyCameraExposure(ctx, x, y, &c.r, &c.g, &c.b);
  return c;
}

TEST(CameraExposure, NeutralSettingsLeaveThePixelUnchanged) {
  const kova::KOVARenderContext ctx = Neutral();
  for (Rgb c : {Rgb{0.0f, 0.0f, 0.0f}, Rgb{0.3f, 0.6f, 0.9f}, Rgb{1.7f, 1.0f, 0.25f}}) {
    const Rgb o = Expose(ctx, c, 12, 34);
    EXPECT_EQ(o.r, c.r);
    EXPECT_EQ(o.g, c.g);
    EXPECT_EQ(o.b, c.b);
  }
}

TEST(CameraExposure, WhiteBalanceBetweenItsLimits) {
  // Grey 0.5. Below 6500 K: t = (6500 − K)/4500, red × (1 − 0.4t), blue × (1 + 0.6t);
  // above: u = 0.4(K − 6500)/5500, red × (1 + u), blue × (1 − u). Green never moves.
  struct Case {
    double kelvin;
    float r, b;
  };
  const Case cases[] = {
      {2000.0, 0.3f, 0.8f},     // t = 1: × 0.6 and × 1.6
      {1000.0, 0.3f, 0.8f},     // acts as 2000
      {12000.0, 0.7f, 0.3f},    // u = 0.4: × 1.4 and × 0.6
      {20000.0, 0.7f, 0.3f},    // acts as 12000
      {4250.0, 0.4f, 0.65f},    // t = 0.5: × 0.8 and × 1.3
      {6509.9, 0.5f, 0.5f},     // within 10 K: nothing
      {6490.1, 0.5f, 0.5f},
  };
  kova::KOVARenderContext ctx = Neutral();
  for (const Case& c : cases) {
    ctx.wbKelvin = c.kelvin;
    const Rgb o = Expose(ctx, {0.5f, 0.5f, 0.5f});
    EXPECT_FLOAT_EQ(o.r, c.r) << c.kelvin;
    EXPECT_EQ(o.g, 0.5f) << c.kelvin;
    EXPECT_FLOAT_EQ(o.b, c.b) << c.kelvin;
  }
}

TEST(CameraExposure, GainHasAFloorAndValuesAboveOneSurvive) {
  kova::KOVARenderContext ctx = Neutral();
  for (double iso : {0.0, 0.05, -3.0}) {  // all act as 0.1
    ctx.isoGain = iso;
    EXPECT_FLOAT_EQ(Expose(ctx, {0.5f, 0.5f, 0.5f}).r, 0.05f) << iso;
  }
  ctx.isoGain = 1.0;
  ctx.exposureCompEV = 1.0;  // × 2
  ctx.wbKelvin = 2000.0;     // then red × 0.6, blue × 1.6
  const Rgb o = Expose(ctx, {0.9f, 0.9f, 0.9f});
  EXPECT_FLOAT_EQ(o.r, 1.08f);
  EXPECT_FLOAT_EQ(o.g, 1.8f);
  EXPECT_FLOAT_EQ(o.b, 2.88f);
}

TEST(CameraExposure, SensorNoiseByHand) {
  // At (0, 0) with seed 0 red hashes (0, 0, 0) = 0.6408955, so red moves by
  // 0.1408955 × amp, amp = √iso × noise × 0.002.
  kova::KOVARenderContext ctx = Neutral();
  ctx.sensorNoise = 100.0;
  EXPECT_NEAR(Expose(ctx, {0.5f, 0.5f, 0.5f}).r, 0.5281791f, 1e-6f);  // amp 0.2
  ctx.isoGain = 0.0;  // 0.1 for the gain and the amplitude: 0.05 + 0.1408955 × √0.1 × 0.2
  EXPECT_NEAR(Expose(ctx, {0.5f, 0.5f, 0.5f}).r, 0.0589110f, 1e-6f);
  ctx.isoGain = 1.0;
  ctx.wireSeed = 5;  // red hashes (0, 0, 0 ^ 5 × 83492791) = 0.4322180
  EXPECT_NEAR(Expose(ctx, {0.5f, 0.5f, 0.5f}).r, 0.4864436f, 1e-6f);
}

TEST(CameraExposure, SensorNoiseIsStaticSpansPlusMinusATenthAndClampsAtZero) {
  kova::KOVARenderContext ctx = Neutral();
  ctx.sensorNoise = 100.0;
  float lo = 1.0f, hi = -1.0f;
  bool seedMatters = false;
  for (int32_t y = 0; y < 40; ++y) {
    for (int32_t x = 0; x < 40; ++x) {
      ctx.wireSeed = 0;
      ctx.timeValue = 0;
      const Rgb a = Expose(ctx, {0.5f, 0.5f, 0.5f}, x, y);
      ctx.timeValue = 123456;
      ctx.timeScale = 2999;
      const Rgb b = Expose(ctx, {0.5f, 0.5f, 0.5f}, x, y);
      EXPECT_EQ(a.r, b.r);
      EXPECT_EQ(a.g, b.g);
      EXPECT_EQ(a.b, b.b);
      for (float v : {a.r, a.g, a.b}) {
        lo = std::min(lo, v - 0.5f);
        hi = std::max(hi, v - 0.5f);
      }
      ctx.wireSeed = 77;
      seedMatters = seedMatters || Expose(ctx, {0.5f, 0.5f, 0.5f}, x, y).r != a.r;
      const Rgb z = Expose(ctx, {0.0f, 0.0f, 0.0f}, x, y);
      EXPECT_GE(std::min({z.r, z.g, z.b}), 0.0f);
    }
  }
  EXPECT_TRUE(seedMatters);
  EXPECT_GE(lo, -0.1f);
  EXPECT_LE(hi, 0.1f);
  EXPECT_LT(lo, -0.095f);  // 4800 draws reach close to both ends
  EXPECT_GT(hi, 0.095f);
}

}  // namespace
}  // namespace camera_exposure_test
