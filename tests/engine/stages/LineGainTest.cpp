// The line-gain group of the 8-bit kernel: signal noise, picture-level sag,
// blanking, dropouts, the RF bar, sparkles, the application of lineGain, the
// retrace leak and the highlight knee. Expected values worked out by hand (hash
// values with a throwaway float32 port of the hash).
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>
#include <utility>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/stages/HighlightKnee.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/LineNoise.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/RetraceLeak.h"
#include "engine/base/SamplerState.h"

namespace line_gain_test {
namespace {

using kova_test::TestImage;

kova::KOVARenderContext Context() {
  kova::KOVARenderContext ctx{};
  ctx.width = 100;
  ctx.height = 100;
  ctx.beamGain = 1;
  ctx.gainMul = 1;
  ctx.refreshRate = 1;
  return ctx;
}

kova::PixelState Pixel(int32_t px, int32_t py, float grey) {
  kova::PixelState s = kova::test::DefaultPixelState();
  s.px = px;
  s.py = py;
  s.fx = float(px);
  s.fy = float(py);
  s.R = s.G = s.B = grey;
  s.lineGain = 1;
  return s;
}

float BlankingAt(const kova::KOVARenderContext& ctx, int32_t px, int32_t py) {
  kova::PixelState s = Pixel(px, py, 1);
  kova::Blanking(ctx, s);
  return s.lineGain;
}

// H-Blank 10 %: a = min(u, 1 − u)/0.1 with u = px/100, gain a²(3 − 2a):
// px 5 → a = 0.5 → 0.5; px 0 → 0; px 95 → 0.5; px 2 → a = 0.2 → 0.104; px 50 → 1.
TEST(LineGain, HorizontalBlanking) {
  kova::KOVARenderContext ctx = Context();
  ctx.hBlankPercent = 10;
  EXPECT_NEAR(BlankingAt(ctx, 5, 50), 0.5f, 1e-6);
  EXPECT_EQ(BlankingAt(ctx, 0, 50), 0.0f);
  EXPECT_NEAR(BlankingAt(ctx, 95, 50), 0.5f, 1e-6);
  EXPECT_NEAR(BlankingAt(ctx, 2, 50), 0.104f, 1e-6);
  EXPECT_EQ(BlankingAt(ctx, 50, 50), 1.0f);
  ctx.hBlankPercent = 0;
  EXPECT_EQ(BlankingAt(ctx, 0, 50), 1.0f);
}

// V-Blank 20 lines of 100: top rows py/20, bottom rows (100 − py)/20 once py > 80.
// Row 0 is black but the last row (99) keeps 1/20: the fade is not symmetric.
TEST(LineGain, VerticalBlankingPerRow) {
  kova::KOVARenderContext ctx = Context();
  ctx.vBlankLines = 20;
  const struct {
    int32_t py;
    float gain;
  } rows[] = {{0, 0.0f},  {1, 0.05f},  {10, 0.5f}, {19, 0.95f}, {20, 1.0f}, {50, 1.0f},
              {80, 1.0f}, {81, 0.95f}, {90, 0.5f}, {99, 0.05f}, {-3, 0.0f}, {120, 0.0f}};
  for (const auto& r : rows) EXPECT_NEAR(BlankingAt(ctx, 50, r.py), r.gain, 1e-6) << r.py;
}

// k = min(0.6, clamp(L − 0.72, 0, 1) × (beamGain × 0.35 + 0.25)) + 1; c ≤ 0.72 unchanged,
// above: 0.72 + (c − 0.72)/k.
//  white at beam gain 1: k = 1 + 0.28 × 0.6 = 1.168, 0.72 + 0.28/1.168 = 0.9597260;
//  (1, 0.9, 0.3) at beam gain 1: L = 0.87794, k = 1.094764: 0.9757629, 0.8844190, 0.3;
//  white at beam gain 3: k = 1.364: 0.9252786; at beam gain 10 k is capped at 1.6: 0.895;
//  (0.9, 0.5, 0.72): L = 0.600924 ≤ 0.72, k = 1: unchanged.
TEST(LineGain, HighlightKnee) {
  const struct {
    float beamGain, in[3], out[3];
  } cases[] = {
      {1, {1, 1, 1}, {0.9597260f, 0.9597260f, 0.9597260f}},
      {1, {1, 0.9f, 0.3f}, {0.9757629f, 0.8844190f, 0.3f}},
      {3, {1, 1, 1}, {0.9252786f, 0.9252786f, 0.9252786f}},
      {10, {1, 1, 1}, {0.895f, 0.895f, 0.895f}},
      {1, {0.9f, 0.5f, 0.72f}, {0.9f, 0.5f, 0.72f}},
      {1, {0.72f, 0.1f, 0.0f}, {0.72f, 0.1f, 0.0f}},
  };
  for (const auto& c : cases) {
    kova::KOVARenderContext ctx = Context();
    ctx.beamGain = c.beamGain;
    kova::PixelState s = Pixel(0, 0, 0);
    s.R = c.in[0];
    s.G = c.in[1];
    s.B = c.in[2];
    kova::HighlightKnee(ctx, s);
    EXPECT_NEAR(s.R, c.out[0], 1e-6) << c.beamGain;
    EXPECT_NEAR(s.G, c.out[1], 1e-6) << c.beamGain;
    EXPECT_NEAR(s.B, c.out[2], 1e-6) << c.beamGain;
  }
}

// Sparkle chance r × 0.15 with the rate undivided: over 20000 lines at t = 0 the hash
// falls below 0.15 for 15.2 % of them (rate 1) and below 0.075 for 7.4 % (rate 0.5).
TEST(LineGain, SparkleChanceIsTheRateTimes015PerLine) {
  kova::KOVARenderContext ctx = Context();
  ctx.height = 30000;
  ctx.sparkleEnabled = true;
  ctx.sparkleGain = 0.03;
  for (const auto& [rate, share] : {std::pair{1.0, 0.15}, std::pair{0.5, 0.075}}) {
    ctx.sparkleRate = rate;
    int32_t lit = 0;
    for (int32_t py = 0; py < 20000; ++py) {
      kova::PixelState s = Pixel(0, py, 0.5f);
      kova::Sparkles<kova::Kernel8>(ctx, s, 0.0f);
      if (s.lineGain != 1.0f) ++lit;
    }
    EXPECT_NEAR(double(lit) / 20000.0, share, 0.006) << rate;
  }
}

// Rate 5, gain 0.2, t = 0 (chances 0.75, 0.5 and 0.3), by the hash port:
//  row 10: sparkles darker, no neighbour joins: 0.8;
//  row 21: brighter, all four neighbours join: 1.2 × 1.1 × 1.1 × 1.05 × 1.05 = 1.6008300;
//  row 21 of a 23-row picture (not below height − 2): 1.2 alone.
TEST(LineGain, SparkleNeighbours) {
  kova::KOVARenderContext ctx = Context();
  ctx.sparkleEnabled = true;
  ctx.sparkleRate = 5;
  ctx.sparkleGain = 0.2;
  kova::PixelState s = Pixel(0, 10, 0.5f);
  kova::Sparkles<kova::Kernel8>(ctx, s, 0.0f);
  EXPECT_NEAR(s.lineGain, 0.8f, 1e-6);
  s = Pixel(0, 21, 0.5f);
  kova::Sparkles<kova::Kernel8>(ctx, s, 0.0f);
  EXPECT_NEAR(s.lineGain, 1.60083f, 1e-5);
  ctx.height = 23;
  s = Pixel(0, 21, 0.5f);
  kova::Sparkles<kova::Kernel8>(ctx, s, 0.0f);
  EXPECT_NEAR(s.lineGain, 1.2f, 1e-6);
  ctx.sparkleEnabled = false;
  s = Pixel(0, 21, 0.5f);
  kova::Sparkles<kova::Kernel8>(ctx, s, 0.0f);
  EXPECT_EQ(s.lineGain, 1.0f);
}

// RF 100 %: the bar is centred at 0.92 × 100 = 92, width 8; factor
// clamp(e × 0.25 × sin((t × 0.8 + fx/12) × 2π) + 1, 0.7, 1.3) at t = 0:
// fy 92: fx 3 → 1.25, fx 9 → 0.75; fy 100 (e = exp(−1)): fx 3 → 1.0919699; fy 52: 1.
TEST(LineGain, RfBarSitsAt92PercentOfTheHeight) {
  kova::KOVARenderContext ctx = Context();
  ctx.rfEnabled = true;
  ctx.rfStrength = 100;
  auto bar = [&](float fx, float fy) {
    kova::PixelState s = Pixel(0, 0, 0.5f);
    s.fx = fx;
    s.fy = fy;
    kova::RfBar(ctx, s, 0.0f);
    return s.lineGain;
  };
  EXPECT_NEAR(bar(3, 92), 1.25f, 1e-5);
  EXPECT_NEAR(bar(9, 92), 0.75f, 1e-5);
  EXPECT_NEAR(bar(3, 100), 1.0919699f, 1e-5);
  EXPECT_NEAR(bar(3, 52), 1.0f, 1e-6);
  ctx.rfStrength = 1000;  // 2.5 × e, clamped
  EXPECT_EQ(bar(3, 92), 1.3f);
  EXPECT_EQ(bar(9, 92), 0.7f);
  ctx.rfEnabled = false;
  EXPECT_EQ(bar(3, 92), 1.0f);
}

// Sag at tubeY 0, tBase 0 (wave 0.6), beam gain 1 (amp 0.08):
//  apl 0.48, grey 0.5: 0.6 × 0.08 × (0.48 − (0.432 + 0.05)) + 1 = 0.999904;
//  apl 1, white: 1 − 0.048 × 0.52 = 0.97504; apl 0, black: 1 + 0.048 × 0.48 = 1.02304.
TEST(LineGain, PictureLevelSag) {
  kova::KOVARenderContext ctx = Context();
  const struct {
    double apl;
    float grey, gain;
  } cases[] = {{0.48, 0.5f, 0.999904f}, {1.0, 1.0f, 0.97504f}, {0.0, 0.0f, 1.02304f}, {3.0, 1.0f, 0.97504f}};
  for (const auto& c : cases) {
    ctx.apl = c.apl;
    kova::PixelState s = Pixel(0, 0, c.grey);
    kova::PictureLevelSag(ctx, s);
    EXPECT_NEAR(s.lineGain, c.gain, 1e-6) << c.apl;
  }
}

// Dropout chance dropoutRate/100, plus wDrop × 0.5 when asked: wDrop 2 makes every line
// drop. At t = 0 the band is at 0.5 × 100 = 50: fy 50 darkens by dropoutDarken 50 %.
TEST(LineGain, DropoutsWithAndWithoutTheWireTerm) {
  kova::KOVARenderContext ctx = Context();
  ctx.dropoutDarken = 50;
  kova::PixelState s = Pixel(10, 50, 0.5f);
  s.wDrop = 2;
  kova::Dropouts<kova::Kernel8>(ctx, s, 0.0f, true);
  EXPECT_NEAR(s.lineGain, 0.5f, 1e-6);
  s.lineGain = 1;
  kova::Dropouts<kova::Kernel8>(ctx, s, 0.0f, false);
  EXPECT_EQ(s.lineGain, 1.0f);
}

// Luma noise per pixel, chroma noise at half the horizontal resolution: columns 2k and
// 2k + 1 get the same I and Q noise. noise 100 %: n = 1, yn = 0.12, cn = 0.08.
TEST(LineGain, ChromaNoiseAtHalfTheHorizontalResolution) {
  kova::KOVARenderContext ctx = Context();
  ctx.noise = 100;
  for (int32_t px = 0; px < 40; px += 2) {
    kova::PixelState a = Pixel(px, 7, 0.5f), b = Pixel(px + 1, 7, 0.5f);
    kova::ChromaLumaNoise<kova::Kernel8>(ctx, a);
    kova::ChromaLumaNoise<kova::Kernel8>(ctx, b);
    const kova::YIQ qa = kova::ToYIQ(a.R, a.G, a.B), qb = kova::ToYIQ(b.R, b.G, b.B);
    EXPECT_NEAR(qa.i, qb.i, 1e-5) << px;
    EXPECT_NEAR(qa.q, qb.q, 1e-5) << px;
    EXPECT_LE(std::fabs(qa.y - 0.5f), 0.06f + 1e-5f) << px;
    EXPECT_LE(std::fabs(qa.i), 0.04f + 1e-5f) << px;
  }
  ctx.noise = 0;
  kova::PixelState s = Pixel(3, 3, 0.5f);
  kova::ChromaLumaNoise<kova::Kernel8>(ctx, s);
  EXPECT_EQ(s.R, 0.5f);
}

// Retrace leak 100 % (every time slot), gain 50 %, V-Blank 20: the top band is centred
// at row 10, the bottom one at 90. At the centre, tubeX 0.125 and fx 25/3:
//  first: m = (sin(0.25 × 2π) × 0.4 + 0.6) × 0.5 + 1 = 1.5; 0.4 → 0.6;
//  then: m = 0.5 × 1 × sin((3/100 × 25/3) × 2π) × 0.18 + 1 = 1.09; 0.6 → 0.654.
// Far from both bands (fy 50) nothing changes.
TEST(LineGain, RetraceLeakAtTheTopAndBottomBands) {
  kova::KOVARenderContext ctx = Context();
  ctx.retraceLeakRate = 100;
  ctx.retraceLeakGain = 50;
  ctx.vBlankLines = 20;
  for (const auto& [py, fy, want] : {std::tuple{10, 10.0f, 0.654f}, std::tuple{95, 90.0f, 0.654f},
                                     std::tuple{50, 50.0f, 0.4f}}) {
    kova::PixelState s = Pixel(8, py, 0.4f);
    s.fx = 25.0f / 3.0f;
    s.fy = fy;
    s.tubeX = 0.125f;
    kova::RetraceLeak<kova::Kernel8>(ctx, s);
    EXPECT_NEAR(s.R, want, 1e-5) << py;
    EXPECT_NEAR(s.B, want, 1e-5) << py;
  }
}

// The whole group on grey 0.5 at column 5 of 100 (H-Blank 10 %: 0.5), row 50, apl 0.48
// (sag 0.999904), everything else off: lineGain = 0.499952; ripple factor 1 at tubeY 0,
// tBase 0; beam term 1 − 0.5^1.5 × 0.02 = 0.9929289; 0.5 × 0.9929289 × 0.499952 = 0.2482084.
TEST(LineGain, TheGroupAppliesTheCollectedLineGain) {
  TestImage src(4, 4, 16, 128);
  kova::KOVARenderContext ctx = Context();
  ctx.srcWorld = &src.world;
  ctx.hBlankPercent = 10;
  ctx.vBlankLines = 20;
  ctx.apl = 0.48;
  kova::PixelState s = Pixel(5, 50, 0.5f);
  kova::StageLineGain(ctx, s);
  EXPECT_NEAR(s.lineGain, 0.499952f, 1e-6);
  EXPECT_NEAR(s.R, 0.2482084f, 1e-6);
  EXPECT_NEAR(s.G, 0.2482084f, 1e-6);
  EXPECT_NEAR(s.B, 0.2482084f, 1e-6);
}

}  // namespace
}  // namespace line_gain_test
