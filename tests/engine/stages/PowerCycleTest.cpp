// The power cycle: switching on, switching off and changing channels, as the
// last colour stage of every CPU pixel kernel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PowerCycle.h"

namespace power_cycle_test {
namespace {

struct Rgb {
  float r, g, b;
};

kova::KOVARenderContext PowerContext(int32_t mode, double progress, int32_t style) {
  kova::KOVARenderContext ctx{};
  ctx.powerMode = mode;
  ctx.powerProgress = progress;
  ctx.collapseStyle = style;
  ctx.warmupGlow = 50.0;
  ctx.staticNoise = 50.0;
  return ctx;
}

Rgb Cycle(const kova::KOVARenderContext& ctx, Rgb c, float nx, float ny, int32_t x = 10, int32_t y = 20) {
  kova::ApplyPowerCycle(ctx, x, y, nx, ny, &c.r, &c.g, &c.b);
  return c;
}

TEST(PowerCycle, NormalOrNegativeModeLeavesEvenOutOfRangeChannelsBitIdentical) {
  const Rgb in{-0.5f, 1.7f, std::numeric_limits<float>::quiet_NaN()};
  for (int32_t mode : {0, -1, -100}) {
    const Rgb out = Cycle(PowerContext(mode, 0.0, 0), in, 0.3f, 0.4f);
    EXPECT_EQ(std::memcmp(&out, &in, sizeof in), 0) << mode;
  }
}

TEST(PowerCycle, ModesAboveThreeOnlyClamp) {
  for (int32_t mode : {4, 9}) {
    const Rgb out = Cycle(PowerContext(mode, 0.0, 0), Rgb{-0.5f, 1.7f, 0.3f}, 0.3f, 0.4f);
    EXPECT_EQ(out.r, 0.0f) << mode;
    EXPECT_EQ(out.g, 1.0f) << mode;
    EXPECT_EQ(out.b, 0.3f) << mode;
  }
}

// At 100 %: fade = 1 so k = 1, and the glow term (1 − p)·glow is 0.
TEST(PowerCycle, PowerOnAtFullProgressChangesNothingButTheClamp) {
  for (int32_t style : {0, 1, 2}) {
    const Rgb out = Cycle(PowerContext(1, 100.0, style), Rgb{0.2f, 0.5f, 1.3f}, 0.9f, -0.7f);
    EXPECT_EQ(out.r, 0.2f) << style;
    EXPECT_EQ(out.g, 0.5f) << style;
    EXPECT_EQ(out.b, 1.0f) << style;
  }
}

// Line style at 0 %: band half-height 0.005. v = 1 − S(|ny| / 0.005), k = v,
// w = glow 0.5; r = k (0.4 + 0.35·0.5) = 0.575 k.
//   ny 0:     v = 1, r = 0.575, g = 0.5 + 0.14 = 0.64, b = 0.6 + 0.1 = 0.7
//   ny 0.004: x = 0.8, S = 0.64·1.4 = 0.896, v = 0.104, r = 0.0598
//   |ny| ≥ 0.005: v = 0 → black, no glow either.
TEST(PowerCycle, PowerOnAtZeroWithTheLineKeepsOnlyTheCentreRows) {
  const kova::KOVARenderContext ctx = PowerContext(1, 0.0, 0);
  const Rgb in{0.4f, 0.5f, 0.6f};
  const Rgb centre = Cycle(ctx, in, 0.7f, 0.0f);
  EXPECT_NEAR(centre.r, 0.575f, 1e-6f);
  EXPECT_NEAR(centre.g, 0.64f, 1e-6f);
  EXPECT_NEAR(centre.b, 0.7f, 1e-6f);
  EXPECT_NEAR(Cycle(ctx, in, 0.0f, 0.004f).r, 0.0598f, 1e-6f);
  EXPECT_NEAR(Cycle(ctx, in, 0.0f, -0.004f).r, 0.0598f, 1e-6f);
  for (float ny : {0.005f, -0.005f, 0.3f, -1.0f}) {
    const Rgb out = Cycle(ctx, in, 0.0f, ny);
    EXPECT_EQ(out.r, 0.0f) << ny;
    EXPECT_EQ(out.g, 0.0f) << ny;
    EXPECT_EQ(out.b, 0.0f) << ny;
  }
}

// Power off at 0 %: w = 0.02 → (k·c + 0.02, k·c + 0.018, k·c + 0.014) with k = 0
// outside the line (line), outside the disc (dot), everywhere (fade).
TEST(PowerCycle, PowerOffAtZeroLeavesAFaintTintOffTheLineOrDot) {
  struct Case {
    int32_t style;
    float nx, ny;
  } cases[] = {{0, 0.0f, 0.5f}, {0, 0.9f, -0.01f}, {1, 0.5f, 0.0f}, {1, 0.003f, 0.003f}, {2, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    const Rgb out = Cycle(PowerContext(2, 0.0, c.style), Rgb{0.9f, 0.8f, 0.7f}, c.nx, c.ny);
    EXPECT_FLOAT_EQ(out.r, 0.02f) << c.style << " " << c.nx << " " << c.ny;
    EXPECT_FLOAT_EQ(out.g, 0.018f) << c.style;
    EXPECT_FLOAT_EQ(out.b, 0.014f) << c.style;
  }
}

// Power on at 50 %, line, ny 0.3, glow 50 %: band = 1.5·0.25 + 0.005 = 0.38;
// x = 0.3/0.38 = 0.789474; S = 0.623269·1.421053 = 0.885698; v = k = 0.114302
// (fade 0 below 85 %); w = 0.5·0.5 = 0.25.
//   r = 0.114302·(0.4 + 0.0875) = 0.055722; g = ·(0.5 + 0.07) = 0.065152;
//   b = ·(0.6 + 0.05) = 0.074297.
TEST(PowerCycle, PowerOnAtHalfProgressByHand) {
  const Rgb out = Cycle(PowerContext(1, 50.0, 0), Rgb{0.4f, 0.5f, 0.6f}, 0.2f, 0.3f);
  EXPECT_NEAR(out.r, 0.055722f, 2e-6f);
  EXPECT_NEAR(out.g, 0.065152f, 2e-6f);
  EXPECT_NEAR(out.b, 0.074297f, 2e-6f);
}

// Channel switch at 0 % and 100 % static: m = 1, the pixel is pure noise:
// r = min(1, 1.05 nr), g = ng, b = 0.9 nb. At x 45, y 90 the position
// products in single precision are 1.1·45 → 49, 0.9·90 → 81, 0.8·45 → 36,
// 1.3f·90 = 116.99999 → 116 (117 in double), 1.4f·45 = 63.000004 → 63 (62 in
// double), 0.7f·90 = 63.000004 → 63 (62 in double). timeValue 50 000 000:
// 97·t = 4 850 000 000 wraps to 555 032 704; 131·t = 6 550 000 000 wraps to
// -2 039 934 592; 173·t = 8 650 000 000 wraps to 60 065 408.
TEST(PowerCycle, ChannelSwitchStaticUsesSinglePrecisionPositionsAndWrappedTimes) {
  kova::KOVARenderContext ctx = PowerContext(3, 0.0, 0);
  ctx.staticNoise = 100.0;
  ctx.timeValue = 50000000;
  const Rgb out = Cycle(ctx, Rgb{0.3f, 0.3f, 0.3f}, 0.0f, 0.0f, 45, 90);
  EXPECT_EQ(out.r, std::min(1.0f, 1.05f * kova::HashNoise(49, 81, 555032704)));
  EXPECT_EQ(out.g, kova::HashNoise(36, 116, -2039934592));
  EXPECT_EQ(out.b, 0.9f * kova::HashNoise(63, 63, 60065408));
}

TEST(PowerCycle, ChannelSwitchRepeatsForOneTimeValueAndChangesWithIt) {
  kova::KOVARenderContext ctx = PowerContext(3, 20.0, 0);  // m = 0.8 · 0.5 = 0.4
  const Rgb in{0.5f, 0.5f, 0.5f};
  ctx.timeValue = 1001;
  const Rgb a = Cycle(ctx, in, 0.0f, 0.0f, 33, 44);
  const Rgb again = Cycle(ctx, in, 0.0f, 0.0f, 33, 44);
  ctx.timeValue = 1002;
  const Rgb next = Cycle(ctx, in, 0.0f, 0.0f, 33, 44);
  EXPECT_EQ(std::memcmp(&a, &again, sizeof a), 0);
  EXPECT_TRUE(a.r != next.r || a.g != next.g || a.b != next.b);
  // No static at 100 % progress or 0 % static: only the clamp.
  for (auto [progress, stat] : {std::pair{100.0, 50.0}, std::pair{0.0, 0.0}}) {
    ctx.powerProgress = progress;
    ctx.staticNoise = stat;
    const Rgb out = Cycle(ctx, Rgb{0.25f, 1.5f, -0.5f}, 0.0f, 0.0f, 33, 44);
    EXPECT_EQ(out.r, 0.25f);
    EXPECT_EQ(out.g, 1.0f);
    EXPECT_EQ(out.b, 0.0f);
  }
}

}  // namespace
}  // namespace power_cycle_test
