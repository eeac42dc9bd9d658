// The scanline's lineGain through the encoding and scan-modulation groups of the
// 8-bit kernel: the profile across the line, the edge relief, the warp and
// head-switch modulations and the hum bars. Expected values worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/SamplerState.h"
#include "engine/stages/ScanlineProfile.h"

namespace scanline_profile_test {
namespace {

using kova_test::TestImage;

// 8 x 8 source: flat white, or black in columns 0..3 and white in columns 4..7.
struct Source {
  TestImage image{8, 8, 8 * 4};
  explicit Source(bool edge) {
    for (int32_t j = 0; j < 8; ++j)
      for (int32_t i = 0; i < 8; ++i) {
        const uint8_t v = (edge && i < 4) ? 0 : 255;
        image.SetPixel<uint8_t>(i, j, 255, v, v, v);
      }
  }
};

kova::KOVARenderContext Context(const Source& src) {
  kova::KOVARenderContext ctx{};
  ctx.srcWorld = const_cast<PF_EffectWorld*>(&src.image.world);
  ctx.width = 8;
  ctx.height = 8;
  ctx.connType = 4;  // RGB: no encoding
  ctx.refreshRate = 1;
  ctx.scanThickness = 1;
  ctx.invScanThickness = 1;
  ctx.beamGain = 1;
  return ctx;
}

kova::PixelState Pixel(float fx, float fy, float grey) {
  kova::PixelState s = kova::test::DefaultPixelState();
  s.px = int32_t(fx);
  s.py = int32_t(fy);
  s.fx = fx;
  s.fy = fy;
  s.R = s.G = s.B = grey;
  return s;
}

float Profile(const kova::KOVARenderContext& ctx, float row, float r, float g, float b,
              kova::ScanlineProfileOptions o = {}) {
  kova::PixelState s = kova::test::DefaultPixelState();
  s.R = r;
  s.G = g;
  s.B = b;
  kova::ApplyScanlineProfile(ctx, s, row, o);
  return s.lineGain;
}

// Opacity 0.9, thickness 1 (width term 1/100 × 0.5 + 0.25 = 0.255), bloom 0:
//  line centre (row 10): d = 0, p = 1: 1.
//  white between two lines (row 10.5): d = −0.5, e = 1, width = 0.15 + 0.255 = 0.405,
//    p = exp(−0.25 / (2 × 0.164025)) = 0.4666952, gain = 1 − 0.5333048 × 0.9 = 0.5200257.
//  black between lines: width 0.255, p = exp(−0.25 / 0.130050) = 0.1462646, gain 0.2316382.
//  red between lines: L = 0.2126, sat = 1/1.001 × 0.8 = 0.7992008 = e;
//    width = e^1.5 × 0.15 + 0.255 = 0.3621705, p = 0.3855901, gain = 0.4470311.
//  white a quarter line off (row 10.25): p = exp(−0.0625 / 0.32805) = 0.8265294, gain 0.8438765.
//  white at bloom 50: shift = 0.5 × 0.08 × 0.5 = 0.02, d = −0.48, width = 0.45 + 0.255 = 0.705,
//    p = 0.7931217, gain = 1 − 0.2068783 × (1 − 0.35) × 0.9 = 0.8789762.
//  white at raster bloom 50: width += (0.24 + 0.08) × 0.5 = 0.565, p = 0.6759924, gain 0.7083932.
TEST(ScanlineProfile, ProfileAcrossTheLine) {
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  ctx.scanOpacityN = 0.9;
  EXPECT_FLOAT_EQ(Profile(ctx, 10.0f, 1, 1, 1), 1.0f);
  EXPECT_FLOAT_EQ(Profile(ctx, 10.0f, 0, 0, 0), 1.0f);
  EXPECT_NEAR(Profile(ctx, 10.5f, 1, 1, 1), 0.5200257f, 1e-6);
  EXPECT_NEAR(Profile(ctx, 10.5f, 0, 0, 0), 0.2316382f, 1e-6);
  EXPECT_NEAR(Profile(ctx, 10.5f, 1, 0, 0), 0.4470311f, 1e-6);
  EXPECT_NEAR(Profile(ctx, 10.25f, 1, 1, 1), 0.8438765f, 1e-6);
  EXPECT_NEAR(Profile(ctx, 9.75f, 1, 1, 1), 0.8438765f, 1e-6);
  ctx.bloom = 50;
  EXPECT_NEAR(Profile(ctx, 10.5f, 1, 1, 1), 0.8789762f, 1e-6);
  ctx.bloom = 0;
  ctx.rasterBloom = 50;
  EXPECT_NEAR(Profile(ctx, 10.5f, 1, 1, 1), 0.7083932f, 1e-6);
  ctx.rasterBloom = 0;
  ctx.scanOpacityN = 0.0001;  // not above the gate: lineGain 1
  EXPECT_EQ(Profile(ctx, 10.5f, 1, 1, 1), 1.0f);
}

TEST(ScanlineProfile, HalfLineAndApplyAtOnce) {
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  ctx.scanOpacityN = 0.9;
  // Half a line moves a line centre to the middle between two lines.
  EXPECT_NEAR(Profile(ctx, 10.0f, 1, 1, 1, {0.5f, false}), 0.5200257f, 1e-6);
  kova::PixelState s = kova::test::DefaultPixelState();
  s.R = s.G = s.B = 1;
  s.lineGain = 0.3f;
  kova::ApplyScanlineProfile(ctx, s, 10.5f, {0.0f, true});
  EXPECT_EQ(s.lineGain, 1.0f);
  EXPECT_NEAR(s.R, 0.5200257f, 1e-6);
  EXPECT_NEAR(s.B, 0.5200257f, 1e-6);
}

TEST(ScanlineProfile, RowIsTheMaskRowInScreenSpace) {
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  kova::PixelState s = Pixel(2, 3, 1);
  s.maskY = 7.5f;
  EXPECT_EQ(kova::ScanlineRow(ctx, s), 3.0f);
  EXPECT_EQ(kova::ScanlineRows(ctx), 8.0f);
  ctx.screenSpaceEnabled = true;
  ctx.ssRenderScale = 0.5;
  ctx.ssOutputHeight = 16;
  EXPECT_EQ(kova::ScanlineRow(ctx, s), 7.5f);
  EXPECT_EQ(kova::ScanlineRows(ctx), 16.0f);
}

// Edge relief on flat white: g = 0, L = 1: × (1 × 0.08 + 0.92) × (0 × 0.05 + 0.95) = 0.95,
// with the scanlines off; with them on, at a line centre (fy 4) the same, between lines
// (fy 4.5) 0.5200257 × 0.95 = 0.4940244.
TEST(ScanlineProfile, EdgeReliefOnFlatWhite) {
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  kova::PixelState s = Pixel(4, 4, 1);
  kova::StageEncodingScanline(ctx, s);
  EXPECT_NEAR(s.lineGain, 0.95f, 1e-6);
  EXPECT_EQ(s.scanEdgeGrad, 0.0f);
  ctx.scanOpacityN = 0.9;
  s = Pixel(4, 4, 1);
  kova::StageEncodingScanline(ctx, s);
  EXPECT_NEAR(s.lineGain, 0.95f, 1e-6);
  s = Pixel(4, 4.5f, 1);
  kova::StageEncodingScanline(ctx, s);
  EXPECT_NEAR(s.lineGain, 0.4940244f, 1e-6);
}

// A black pixel on the black/white edge (fx 3.5: left 2.5 black, right 4.5 white):
// g = 3 (R, G and B each differ by 1), so the relief is × 0.92 × 1. The warp scan
// modulation reads that g: warp 10 %, stripes 0 (s = 0.5), speed 0, frequency 1,
// tubeY 0.25 (|sin| = 1): w = 10 × 0.5 × 0.008 × (1 × 0.4 + 0.6) = 0.04: 0.92 × 0.96 = 0.8832.
// On flat source the warp uses 0.6: w = 0.024.
TEST(ScanlineProfile, WarpReadsTheEdgeReliefGradient) {
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  Source edge(true);
  kova::KOVARenderContext ctx = Context(edge);
  ctx.warpStrength = 10;
  ctx.warpStripesX = 0;
  ctx.warpSpeed = 0;
  ctx.warpFreqY = 1;
  kova::PixelState s = Pixel(3.5f, 4, 0);
  s.tubeY = 0.25f;
  kova::StageEncodingScanline(ctx, s);
  EXPECT_EQ(s.scanEdgeGrad, 3.0f);
  EXPECT_NEAR(s.lineGain, 0.92f, 1e-6);
  kova::StageScanModulation(ctx, s);
  EXPECT_NEAR(s.lineGain, 0.8832f, 1e-6);

  kova::PixelState flat = Pixel(3.5f, 4, 0);
  flat.tubeY = 0.25f;
  kova::WarpScanModulation(ctx, flat, 0.0f);
  EXPECT_NEAR(flat.lineGain, 0.976f, 1e-6);
  ctx.warpStrength = 1000;  // w = 4 × 0.6 = 2.4, capped at 0.06
  flat.lineGain = 1;
  kova::WarpScanModulation(ctx, flat, 0.0f);
  EXPECT_NEAR(flat.lineGain, 0.94f, 1e-6);
}

// Head switch 50 % with the band 10 % of 8 rows (bh = max(2, 0.8) = 2) centred at
// 8 − 1 = 7: at fy 7, tubeX 1.25, time 0: a = sin(0.25 × 2π) × 1 × 0.5 = 0.5, × 1.125.
// The time is the argument: at time 1/2.4 the sine is at π: × 1.
TEST(ScanlineProfile, HeadSwitchScanModulationTakesItsTime) {
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  ctx.headSwitchStrength = 50;
  ctx.headSwitchHeight = 10;
  kova::PixelState s = Pixel(2, 7, 0.5f);
  s.tubeX = 1.25f;
  kova::HeadSwitchScanModulation(ctx, s, 0.0f);
  EXPECT_NEAR(s.lineGain, 1.125f, 1e-6);
  EXPECT_NEAR(s.R, 0.5f, 1e-6);  // grey has no chroma to turn
  s.lineGain = 1;
  kova::HeadSwitchScanModulation(ctx, s, 1.0f / 2.4f);
  EXPECT_NEAR(s.lineGain, 1.0f, 1e-5);
}

// Hum 20 %, frequency 1, speed 0, tubeY 0.125:
//  60 Hz: m = (sin(0.25 × 2π) × 0.4 + sin(0.125 × 2π) × 0.6) × 0.2 × 0.5 + 1 = 1.0824264;
//  50 Hz (c = 0.83): (sin(0.2075 × 2π) × 0.4 + sin(0.10375 × 2π) × 0.6) × 0.1 + 1 = 1.0749832.
TEST(ScanlineProfile, HumBars) {
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  ctx.humEnabled = true;
  ctx.humStrength = 20;
  ctx.humFreq = 1;
  ctx.humSpeed = 0;
  kova::PixelState s = Pixel(2, 2, 0.5f);
  s.tubeY = 0.125f;
  s.fieldRate = 60;
  kova::HumBars(ctx, s);
  EXPECT_NEAR(s.lineGain, 1.0824264f, 1e-6);
  s.lineGain = 1;
  s.fieldRate = 50;
  kova::HumBars(ctx, s);
  EXPECT_NEAR(s.lineGain, 1.0749832f, 1e-6);
  ctx.humEnabled = false;
  s.lineGain = 1;
  kova::HumBars(ctx, s);
  EXPECT_EQ(s.lineGain, 1.0f);
}

TEST(ScanlineProfile, HumStaysWithinHalfAndOneAndAHalf) {
  Source flat(false);
  kova::KOVARenderContext ctx = Context(flat);
  ctx.humEnabled = true;
  ctx.humStrength = 1000;
  ctx.humFreq = 1.3;
  ctx.humSpeed = 1;
  float lo = 2, hi = 0;
  for (int32_t i = -1000; i <= 1000; ++i) {
    kova::PixelState s = Pixel(2, 2, 0.5f);
    s.tubeY = float(i) * 0.001f;
    s.tBase = 0.37f;
    s.fieldRate = 60;
    kova::HumBars(ctx, s);
    lo = std::min(lo, s.lineGain);
    hi = std::max(hi, s.lineGain);
  }
  EXPECT_EQ(lo, 0.5f);
  EXPECT_EQ(hi, 1.5f);
}

}  // namespace
}  // namespace scanline_profile_test
