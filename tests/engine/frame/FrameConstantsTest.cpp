// The frame's constant library calls: prepared once, taken by a pixel only
// when its arguments are bit for bit the prepared ones, and the same value
// either way.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/frame/FrameConstants.h"

namespace {

using kova::PreparedFrameConstants;

TEST(FrameConstants, PreparedValuesEqualTheFormulaAndOthersAreWorkedOut) {
  // Prepared for t = 1, tBase = 0.25, 60 fields, +1.5 EV, a 30° glass tilt.
  const float tilt = kova::GlassTiltRadians(30.0), stripe = kova::StripeTiltRadians(30.0);
  const PreparedFrameConstants prepared = kova::MakeFrameConstants(1.0f, 0.25f, 60.0f, 1.5f, tilt, stripe);
  const PreparedFrameConstants none{};
  struct Case {
    const char* what;
    std::function<float(const PreparedFrameConstants&)> value;
    double expected;  // worked out from the formula
  };
  const Case cases[] = {
      // sin(0.25 × 6.28318 × 60 / 60) = sin(1.570795)
      {"noise flicker", [](auto& p) { return kova::NoiseFlickerSine(p, 0.25f, 60.0f); }, 1.0},
      // sin(0.4 × 6.28318): an argument other than the prepared one
      {"noise flicker, other tBase", [](auto& p) { return kova::NoiseFlickerSine(p, 0.4f, 60.0f); }, 0.5877870},
      // sin(60 / 60 × t × 6.28318) at t = 1 and tBase = 0.25
      {"refresh at t", [](auto& p) { return kova::RefreshFlickerSine(p, 60.0f, 1.0f); }, -5.3072e-6},
      {"refresh at tBase", [](auto& p) { return kova::RefreshFlickerSine(p, 60.0f, 0.25f); }, 1.0},
      // sin(50 / 60 × 0.1 × 6.28318) = sin(0.523598)
      {"refresh, other rate and time", [](auto& p) { return kova::RefreshFlickerSine(p, 50.0f, 0.1f); }, 0.4999996},
      {"gain ripple", [](auto& p) { return kova::GainRippleSine(p, 0.25f, 60.0f); }, 1.0},
      // exp(−0.7), exp(−1.4)
      {"warm-up fade", [](auto& p) { return kova::WarmupFade(p, 1.0f); }, 0.4965853},
      {"warm-up fade, other t", [](auto& p) { return kova::WarmupFade(p, 2.0f); }, 0.2465970},
      // exp(−min(4, 0.5)), exp(−min(4, 6))
      {"power-up fade", [](auto& p) { return kova::PowerUpSplitFade(p, 0.25f); }, 0.6065307},
      {"power-up fade held", [](auto& p) { return kova::PowerUpSplitFade(p, 3.0f); }, 0.0183156},
      // 2^1.5
      {"exposure", [](auto& p) { return kova::ExposureStopsGain(p, 1.5f); }, 2.8284271},
      // sin and cos of 30 × 3.14159 / 180, and of 30 × 0.01745 × 0.03 = 0.015705
      {"glass tilt sine", [tilt](auto& p) { return kova::TiltSine(p, tilt); }, 0.4999996},
      {"glass tilt cosine", [tilt](auto& p) { return kova::TiltCosine(p, tilt); }, 0.8660256},
      {"stripe tilt sine", [stripe](auto& p) { return kova::TiltSine(p, stripe); }, 0.0157044},
      {"stripe tilt cosine", [stripe](auto& p) { return kova::TiltCosine(p, stripe); }, 0.9998767},
  };
  for (const Case& c : cases) {
    const float fromPrepared = c.value(prepared), workedOut = c.value(none);
    EXPECT_EQ(std::bit_cast<uint32_t>(fromPrepared), std::bit_cast<uint32_t>(workedOut)) << c.what;
    EXPECT_NEAR(fromPrepared, c.expected, 2e-6) << c.what;
  }
}

// A sign of zero is an argument of its own: sin(−0) is −0, and a pixel at
// tBase −0 does not take the value prepared for +0.
TEST(FrameConstants, MinusZeroIsNotPlusZero) {
  const PreparedFrameConstants prepared = kova::MakeFrameConstants(0.0f, 0.0f, 60.0f, 0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(std::signbit(kova::NoiseFlickerSine(prepared, 0.0f, 60.0f)));
  EXPECT_TRUE(std::signbit(kova::NoiseFlickerSine(prepared, -0.0f, 60.0f)));
}

}  // namespace
