// The render kernel's last stages: the scanline profile and the line modulations,
// interlace, the phosphor mask and the viewer moire (against the CPU's
// ApplyMaskMoire), with values worked by hand; whole passes on the stand-in and on
// PoCL for the written alpha and for sources that hold NaN and infinities.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "StoredProgramFixture.h"
#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/MaskPattern.h"

namespace kova::render_end {
#include "gpu/kernels/KOVA_KernelSupport.h"
#include "gpu/kernels/KOVA_KernelHelpers.h"
#include "gpu/kernels/KOVA_RenderPixel.h"
#include "gpu/kernels/KOVA_RenderScanlines.h"
#include "gpu/kernels/KOVA_RenderMask.h"
}  // namespace kova::render_end

namespace kova {
namespace {

namespace k = render_end;
using test::Buf;
using test::StoredProgramTest;
using test::At;
using test::RGBA;
using test::SetRGBA;
using test::TestFrame;

// Fit and breathing 1, colour controls and gain 1, RGB, opaque black edges, every
// fault off, time 0.
KOVAGPUParams NeutralBlock() {
  KOVAGPUParams p{};
  p.ctR = p.ctG = p.ctB = 1.0f, p.red = p.green = p.blue = 1.0f, p.tintR = p.tintG = p.tintB = 1.0f;
  p.sat = 1.0f, p.gainMul = 1.0f;
  p.fitScale = 1.0f;
  p.breathingScale = 1.0f;
  p.connType = 4.0f;
  p.signalType = 1.0f;
  p.edgeMode = 2.0f;
  p.quality = 3.0f;
  p.downsampleScale = 1.0f;
  p.refreshRate = 1.0f;
  return p;
}

// A pixel at the centre of the tube (nx = ny = 0: no flicker at time 0) with the
// colour (r, g, b, 1), sampled at (x, y) itself.
k::KovaRenderPixel PixelAt(uint32_t x, uint32_t y, float r, float g, float b) {
  k::KovaRenderPixel px = k::crt_render_pixel_zero();
  px.fx = float(x), px.fy = float(y), px.fyScan = float(y);
  px.col = k::float4{r, g, b, 1.0f};
  return px;
}


// Smooth gradients, colour bars and an alpha 0.25 .. 0.75 down the frame.
TestFrame Picture(uint32_t w, uint32_t h) {
  TestFrame f(w, h, int(w) + 3, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float u = float(x) / float(w), v = float(y) / float(h);
      const float bar = ((x / 8 + y / 6) % 3 == 0) ? 0.3f : 0.0f;
      SetRGBA(f, x, y, 0.1f + 0.55f * u + bar, 0.8f - 0.5f * v, 0.3f + 0.4f * u * v + 0.4f * bar, 0.25f + 0.5f * v);
    }
  return f;
}

TestFrame RenderStandIn(const TestFrame& src, const KOVAGPUParams& p) {
  TestFrame out(src.w, src.h, int(src.w) + 1, -9.0f);
  CpuKOVARenderKernel(src.data.data(), out.data.data(), src.pitch, out.pitch, src.w, src.h, p);
  return out;
}

// ---- the scanline profile

// Thickness 3, a black pixel (mix 0), no bloom, focus or blur: sigma 0.25 + 0.015 =
// 0.265. Line 1 lies a third of a period off the centre: exp(-(1/9) / (2 x
// 0.265^2)) = 0.453342; line 1.5 half a period: exp(-0.25 / 0.140450) = 0.168639;
// lines 0 and 3 on centres: 1. The same three rows later repeat.
TEST(RenderScanlines, ThicknessThreeGivesAPeriodOfThreeRowsAndSigma0265) {
  KOVAGPUParams p = NeutralBlock();
  p.scanThickness = 3.0f, p.scanOpacityN = 1.0f, p.scanStrength = 1.0f;
  const k::float4 black{0.0f, 0.0f, 0.0f, 1.0f};
  const struct {
    float y0, want;
  } rows[] = {{0.0f, 1.0f}, {1.0f, 0.453342f}, {1.5f, 0.168639f}, {2.0f, 0.453342f},
              {3.0f, 1.0f}, {4.0f, 0.453342f}, {31.5f, 0.168639f}};
  for (const auto& row : rows) EXPECT_NEAR(k::crt_scan_beam(p, black, row.y0, 0.0f), row.want, 2e-6f) << row.y0;
}

// The whole stage: scanOpacityN 0 leaves the profile out even with scanOpacity 1.
TEST(RenderScanlines, OpacityNZeroDisablesTheProfile) {
  KOVAGPUParams p = NeutralBlock();
  p.scanThickness = 3.0f, p.scanOpacity = 1.0f, p.scanStrength = 1.0f;
  for (uint32_t y = 0; y < 6; ++y) {
    const k::KovaRenderPixel px = k::crt_render_scanlines(p, PixelAt(4, y, 0.5f, 0.5f, 0.5f), 4, y, 16, 16);
    EXPECT_EQ(px.col.x, 0.5f) << y;
  }
  p.scanOpacityN = 0.5f;
  const k::KovaRenderPixel px = k::crt_render_scanlines(p, PixelAt(4, 1, 0.5f, 0.5f, 0.5f), 4, 1, 16, 16);
  EXPECT_LT(px.col.x, 0.45f);
}

// Thickness 4: full size repeats every 4 rows. Under screen space at render scale
// 0.5 the pattern row is 2y, so the half-size frame repeats every 2 rows, and its
// row y looks like full-size row 2y.
TEST(RenderScanlines, HalfSizeScreenSpaceFrameShowsHalfThePeriod) {
  KOVAGPUParams full = NeutralBlock();
  full.scanThickness = 4.0f, full.scanOpacityN = 1.0f, full.scanStrength = 0.8f;
  KOVAGPUParams half = full;
  half.screenSpaceEnabled = 1.0f, half.ssRenderScale = 0.5f;
  auto mul = [](const KOVAGPUParams& p, uint32_t y) {
    return k::crt_render_scanlines(p, PixelAt(3, y, 0.2f, 0.2f, 0.2f), 3, y, 32, 32).col.x / 0.2f;
  };
  const k::float4 pattern = k::crt_pattern_position(half, 3, 5);
  EXPECT_EQ(pattern.x, 6.0f);
  EXPECT_EQ(pattern.y, 10.0f);
  EXPECT_EQ(pattern.z, 2.0f);
  for (uint32_t y = 0; y < 8; ++y) {
    EXPECT_NEAR(mul(half, y), mul(half, y + 2), 1e-6f) << y;
    EXPECT_NEAR(mul(half, y), mul(full, 2 * y), 1e-6f) << y;
    EXPECT_NEAR(mul(full, y), mul(full, y + 4), 1e-6f) << y;
  }
  EXPECT_GT(std::fabs(mul(half, 0) - mul(half, 1)), 0.1f);
}

// ---- line modulations

// 10 % of a width of 100: x = 2 (e 0.025) gives t = 0.25 and 0.0625 x 2.5 = 0.15625;
// x = 4 (e 0.045): t 0.45, 0.2025 x 2.1 = 0.42525; the right edge mirrors the left.
TEST(RenderLineModulations, HorizontalBlankingRampsBySmoothstep) {
  KOVAGPUParams p = NeutralBlock();
  p.hBlankPercent = 10.0f;
  EXPECT_NEAR(k::crt_hblank(p, 2, 100.0f), 0.15625f, 1e-6f);
  EXPECT_NEAR(k::crt_hblank(p, 97, 100.0f), 0.15625f, 1e-6f);
  EXPECT_NEAR(k::crt_hblank(p, 4, 100.0f), 0.42525f, 1e-6f);
  EXPECT_EQ(k::crt_hblank(p, 50, 100.0f), 1.0f);
}

// 4 lines of 100: rows 0 and 99 at 0.5 / 4, rows 3 and 96 at 3.5 / 4, rows 4..95 1.
TEST(RenderLineModulations, VerticalBlankingRampsOverItsLinesTopAndBottom) {
  KOVAGPUParams p = NeutralBlock();
  p.vBlankLines = 4.0f;
  const struct {
    uint32_t y;
    float want;
  } rows[] = {{0, 0.125f}, {1, 0.375f}, {3, 0.875f}, {4, 1.0f}, {50, 1.0f}, {95, 1.0f}, {96, 0.875f}, {99, 0.125f}};
  for (const auto& row : rows) EXPECT_NEAR(k::crt_vblank(p, row.y, 100.0f), row.want, 1e-6f) << row.y;
}

// Strength 50, frequency 1 at ny 0.25, time 0: 1 + 0.3 sin(pi / 2) = 1.3. At
// strength 500 the factor 1 + 3 sin(...) reaches and holds both bounds.
TEST(RenderLineModulations, IfBarsStayWithinTheirBounds) {
  KOVAGPUParams p = NeutralBlock();
  p.ifBarStrength = 50.0f, p.ifBarFreq = 1.0f, p.ifBarSpeed = 1.0f;
  EXPECT_NEAR(k::crt_if_bars(p, 0.25f, 0.0f), 1.3f, 1e-5f);
  p.ifBarStrength = 500.0f, p.ifBarFreq = 3.0f;
  float lo = 10.0f, hi = -10.0f;
  for (int i = -100; i <= 100; ++i) {
    const float f = k::crt_if_bars(p, float(i) / 100.0f, 0.37f);
    lo = std::min(lo, f), hi = std::max(hi, f);
  }
  EXPECT_EQ(lo, 0.3f);
  EXPECT_EQ(hi, 1.8f);
}

// Dropouts and sparkles strike whole lines: along a row every pixel gets the same
// factor. Dropout rate 100 strikes every line, darkening 60 % at the band centre
// (row 32 of 64 at time 0: factor 0.4); rate 30 strikes some rows only. Sparkles
// with rate 1 strike about 15 % of the lines.
TEST(RenderLineModulations, DropoutsAndSparklesWorkByLine) {
  const uint32_t W = 24, H = 64;
  auto rowFactors = [&](const KOVAGPUParams& p, float tRaw) {
    std::vector<float> rows;
    for (uint32_t y = 0; y < H; ++y) {
      float first = 0.0f;
      for (uint32_t x = 0; x < W; ++x) {
        k::KovaRenderPixel px = PixelAt(x, y, 0.5f, 0.5f, 0.5f);
        px.tRaw = tRaw;
        const float f = k::crt_render_scanlines(p, px, x, y, W, H).col.y / 0.5f;
        if (x == 0) first = f;
        EXPECT_EQ(f, first) << "row " << y << " x " << x;
      }
      rows.push_back(first);
    }
    return rows;
  };
  KOVAGPUParams p = NeutralBlock();
  p.dropoutRate = 100.0f, p.dropoutDarken = 60.0f;
  EXPECT_NEAR(rowFactors(p, 0.0f)[32], 0.4f, 1e-6f);
  p.dropoutRate = 30.0f;
  const std::vector<float> drops = rowFactors(p, 0.0f);
  const long struck = std::count_if(drops.begin(), drops.end(), [](float f) { return f < 1.0f; });
  EXPECT_GT(struck, 6);
  EXPECT_LT(struck, 40);

  KOVAGPUParams s = NeutralBlock();
  s.sparkleEnabled = 1.0f, s.sparkleRate = 1.0f, s.sparkleGain = 0.5f;
  const std::vector<float> sparks = rowFactors(s, 0.25f);
  const long lit = std::count_if(sparks.begin(), sparks.end(), [](float f) { return f != 1.0f; });
  EXPECT_GT(lit, 2);
  EXPECT_LT(lit, 25);
  for (float f : sparks) EXPECT_TRUE(f == 1.0f || f <= 0.5f || f >= 1.5f) << f;
}

// Everything off: the flicker 1 + 0.02 sin(6.28318 (0.6 tBase + 1.3 ny)) l stays.
// White at ny = 0.25 / 1.3 (sine 1) gives 1.02; with beamGain 1 the droop
// 1 - 0.02 l^1.5 makes it 1.02 x 0.98 = 0.9996. Over the frame it stays within 2 %.
TEST(RenderLineModulations, FlickerIsPresentAndBoundedWithEverythingOff) {
  KOVAGPUParams p = NeutralBlock();
  const k::float4 white{1.0f, 1.0f, 1.0f, 1.0f};
  EXPECT_NEAR(k::crt_flicker(p, white, 0.25f / 1.3f, 0.0f), 1.02f, 1e-5f);
  p.beamGain = 1.0f;
  EXPECT_NEAR(k::crt_flicker(p, white, 0.25f / 1.3f, 0.0f), 0.9996f, 1e-5f);
  p.beamGain = 0.0f;
  float most = 0.0f;
  for (int i = -50; i <= 50; ++i) most = std::max(most, std::fabs(k::crt_flicker(p, white, i / 50.0f, 0.3f) - 1.0f));
  EXPECT_GT(most, 0.015f);
  EXPECT_LE(most, 0.02f + 1e-6f);
}

// ---- interlace

// Source red = row / 10 in a 16 x 16 frame (the combing and bob reads).
TestFrame RowRamp() {
  TestFrame f(16, 16, 16, 0.0f);
  for (uint32_t y = 0; y < 16; ++y)
    for (uint32_t x = 0; x < 16; ++x) SetRGBA(f, x, y, float(y) / 10.0f, 0.0f, 0.0f, 1.0f);
  return f;
}

float Interlaced(const KOVAGPUParams& p, const TestFrame& src, uint32_t y, float tBase) {
  k::KovaRenderPixel px = PixelAt(5, y, 0.2f, 0.2f, 0.2f);
  px.tBase = tBase;
  return k::crt_render_interlace_tube_mask(p, px, src.data.data(), src.pitch, y, src.w, src.h).col.x;
}

// Field 0 (tBase 0) dims the odd lines, field 1 (1.5 / 60 s) the even ones, by
// 0.55 + 0.20 apl.
TEST(RenderInterlace, FieldFlickerDimsTheInactiveLinesAndSwapsEverySixtiethSecond) {
  const TestFrame src = RowRamp();
  KOVAGPUParams p = NeutralBlock();
  p.interlaceMode = 1.0f;
  for (float apl : {0.0f, 1.0f}) {
    p.apl = apl;
    const float dimmed = 0.2f * (0.55f + 0.20f * apl);
    EXPECT_NEAR(Interlaced(p, src, 4, 0.0f), 0.2f, 1e-7f);
    EXPECT_NEAR(Interlaced(p, src, 5, 0.0f), dimmed, 1e-7f);
    EXPECT_NEAR(Interlaced(p, src, 4, 1.5f / 60.0f), dimmed, 1e-7f);
    EXPECT_NEAR(Interlaced(p, src, 5, 1.5f / 60.0f), 0.2f, 1e-7f);
  }
  EXPECT_NEAR(Interlaced(p, src, 5, 0.0f), 0.15f, 1e-7f);  // apl 1: 0.75
}

// Combing on odd row 5 in field 0: (0.55 x 0.2 + 0.45 (0.4 + 0.6) / 2) x 0.85 =
// (0.11 + 0.225) x 0.85 = 0.28475; the active row 4 keeps 0.2. Bob in field 0: row 4
// reads 3.5 (0.35): 0.08 + 0.21 = 0.29; row 5 reads 5.5: 0.08 + 0.33 = 0.41; field
// 1 turns them round: row 4 reads 4.5, 0.08 + 0.27 = 0.35.
TEST(RenderInterlace, CombingBlendsFromTheNeighbourLinesAndBobShiftsHalfALine) {
  const TestFrame src = RowRamp();
  KOVAGPUParams p = NeutralBlock();
  p.interlaceMode = 2.0f;
  EXPECT_NEAR(Interlaced(p, src, 5, 0.0f), 0.28475f, 1e-6f);
  EXPECT_NEAR(Interlaced(p, src, 4, 0.0f), 0.2f, 1e-7f);
  p.interlaceMode = 3.0f;
  EXPECT_NEAR(Interlaced(p, src, 4, 0.0f), 0.29f, 1e-6f);
  EXPECT_NEAR(Interlaced(p, src, 5, 0.0f), 0.41f, 1e-6f);
  EXPECT_NEAR(Interlaced(p, src, 4, 1.5f / 60.0f), 0.35f, 1e-6f);
}

// ---- tube line faults

// Supply sag 50 on grey 0.5 at row 50 of 100: 1 - 0.12 x 0.5 x 0.5 x 0.75 = 0.9775,
// so 0.48875. The retrace line under 4 blanked lines, at time 0: row 5 gains 0.15 x
// 0.7 = 0.105, row 6 exp(-0.5) x 0.105 = 0.0636853, row 8 (3 lines off) nothing.
TEST(RenderTubeLineFaults, SupplySagAndRetraceLineWorkedByHand) {
  const TestFrame src = RowRamp();
  auto channel = [&](const KOVAGPUParams& p, uint32_t y, float grey, uint32_t height) {
    const k::KovaRenderPixel px = PixelAt(3, y, grey, grey, grey);
    return k::crt_render_interlace_tube_mask(p, px, src.data.data(), src.pitch, y, 16, height).col.y;
  };
  KOVAGPUParams sag = NeutralBlock();
  sag.psuSag = 50.0f;
  EXPECT_NEAR(channel(sag, 50, 0.5f, 100), 0.48875f, 1e-6f);
  KOVAGPUParams line = NeutralBlock();
  line.vBlankLines = 4.0f, line.hRetraceLine = 100.0f;
  EXPECT_NEAR(channel(line, 5, 0.2f, 100), 0.305f, 1e-6f);
  EXPECT_NEAR(channel(line, 6, 0.2f, 100), 0.2636853f, 1e-6f);
  EXPECT_EQ(channel(line, 8, 0.2f, 100), 0.2f);
  EXPECT_EQ(channel(line, 5, 0.95f, 100), 1.0f);  // at most 1
}

// ---- the phosphor mask

TEST(RenderMask, StrengthAndPitchFollowTheInternalScale) {
  EXPECT_EQ(k::crt_mask_strength(1.0f), 1.0f);
  EXPECT_EQ(k::crt_mask_strength(2.0f), 0.5f);
  EXPECT_EQ(k::crt_mask_strength(3.0f), 0.0f);
  EXPECT_EQ(k::crt_mask_strength(4.0f), 0.0f);
  KOVAGPUParams p = NeutralBlock();
  p.maskPitch = 2.0f;
  EXPECT_EQ(k::crt_mask_pitch(p, 2.0f, 0.0f), 3.0f);  // raised to 1.5 x 2
  p.maskPitch = 4.0f;
  EXPECT_EQ(k::crt_mask_pitch(p, 2.0f, 0.0f), 4.0f);
  p.curvature = -50.0f;  // 1 + 1 x 50 x 0.00008
  EXPECT_NEAR(k::crt_mask_pitch(p, 1.0f, 1.0f), 4.016f, 1e-6f);
}

// At Third and Quarter internal resolution neither the mask nor the viewer moire
// does anything: the pass equals the one without a mask (at apl 0.5 the gain stays
// near 1, so no channel reaches the viewer moire's clamp).
TEST(RenderMask, NoMaskAndNoViewerMoireAtThirdAndQuarter) {
  const TestFrame src = Picture(48, 24);
  for (float scale : {3.0f, 4.0f}) {
    KOVAGPUParams none = NeutralBlock();
    none.downsampleScale = scale, none.apl = 0.5f;
    none.screenSpaceEnabled = 1.0f, none.ssRenderScale = 0.5f, none.ssOutputWidth = 96, none.ssOutputHeight = 48;
    KOVAGPUParams mask = none;
    mask.maskType = 2.0f, mask.maskPitch = 3.0f, mask.maskSharpness = 0.5f, mask.convStrength = 1.0f;
    const TestFrame plain = RenderStandIn(src, none);
    EXPECT_EQ(plain.data, RenderStandIn(src, mask).data) << "scale " << scale;
    EXPECT_GT(At(plain, 20, 12).g, 0.3f);
  }
}

// An aperture grille of pitch 3, sharpness 1, at pattern x 1.5: the middle of the
// green stripe (green 1, red and blue 0). Colour (0.6, 0.4, 0.2): Luma709 0.42808;
// erosion e = 0.8 x 0.42808^1.2 x 0.4 = 0.115606; boost 1 + 1.5 (1 - e) = 2.326591;
// red and blue weights become e. Realistic: (0.6 x 2.326591 x e, 0.4 x 2.326591,
// 0.2 x 2.326591 x e) = (0.161381, 0.930636, 0.053794). Classic: the mean weight
// (1 + 2e) / 3 = 0.410404: (0.572905, 0.381937, 0.190968). Grayscale: 0.7152 +
// 0.2848 e = 0.748125: (1.044348, 0.696232, 0.348116), the colour's balance kept.
// Convergence proConvX -1 samples red at 0.5 (its stripe) and blue at 2.5 (its
// stripe): all three weights 1, red and blue come back.
TEST(RenderMask, ModelsDifferGrayscaleKeepsTheHueAndConvergenceSeparatesRedAndBlue) {
  KOVAGPUParams p = NeutralBlock();
  p.maskType = 2.0f, p.maskPitch = 3.0f, p.maskSharpness = 1.0f;
  auto masked = [&](const KOVAGPUParams& q) {
    k::KovaRenderPixel px = PixelAt(1, 0, 0.6f, 0.4f, 0.2f);
    px.patternX = 1.5f, px.patternY = 0.0f;
    return k::crt_phosphor_mask(q, px, 64, 64);
  };
  const struct {
    float model, r, g, b;
  } models[] = {{2.0f, 0.161381f, 0.930636f, 0.053794f},
                {1.0f, 0.572905f, 0.381937f, 0.190968f},
                {3.0f, 1.044348f, 0.696232f, 0.348116f}};
  for (const auto& m : models) {
    p.maskModel = m.model;
    const k::float4 c = masked(p);
    EXPECT_NEAR(c.x, m.r, 2e-5f) << "model " << m.model;
    EXPECT_NEAR(c.y, m.g, 2e-5f) << "model " << m.model;
    EXPECT_NEAR(c.z, m.b, 2e-5f) << "model " << m.model;
  }
  p.maskModel = 2.0f, p.proConvX = -1.0f;
  const k::float4 c = masked(p);
  EXPECT_NEAR(c.x, 0.6f * 2.326591f, 2e-5f);
  EXPECT_NEAR(c.y, 0.4f * 2.326591f, 2e-5f);
  EXPECT_NEAR(c.z, 0.2f * 2.326591f, 2e-5f);
}

// ---- the viewer moire

// The GPU helper at tBase against ApplyMaskMoire at timeValue / timeScale, with the
// same base weights, detail and luminance, over types, pitches, sizes, positions,
// scales and times; and no channel moves more than 0.22.
TEST(RenderViewerMoire, MatchesApplyMaskMoire) {
  const struct {
    int32_t type;
    float pitch, sharpness;
    int32_t outW, outH;
  } masks[] = {{1, 2.4f, 0.3f, 1920, 1080}, {2, 3.0f, 0.8f, 3840, 2160}, {3, 4.5f, 0.15f, 1280, 720},
               {2, 1.9f, 0.5f, 800, 600}};
  const struct {
    int32_t value, scale;
  } times[] = {{0, 0}, {7, 2}, {-1250, 100}};
  int moved = 0;
  for (const auto& m : masks)
    for (const auto& t : times)
      for (float scale : {1.0f, 1.8f, 2.6f})
        for (int i = 0; i < 12; ++i) {
          const float x = 13.7f * float(i) + 0.31f, y = 7.9f * float(i * i % 11) + 0.77f;
          const float baseR = 0.1f * float(i % 5), baseG = 1.0f - 0.07f * float(i), baseB = 0.2f + 0.05f * float(i % 3);
          const float detail = 0.04f * float(i), lum = 0.08f * float(i), r0 = 0.9f - 0.05f * float(i);
          const float g0 = 0.5f, b0 = 0.02f * float(i);
          KOVARenderContext ctx{};
          ctx.maskType = m.type, ctx.maskSharpness = m.sharpness, ctx.timeValue = t.value, ctx.timeScale = t.scale;
          float r = r0, g = g0, b = b0;
          ApplyMaskMoire(ctx, m.outW, m.outH, x, y, scale, m.pitch, baseR, baseG, baseB, detail, lum, &r, &g, &b);
          KOVAGPUParams p = NeutralBlock();
          p.maskType = float(m.type), p.maskSharpness = m.sharpness;
          p.ssOutputWidth = float(m.outW), p.ssOutputHeight = float(m.outH);
          const float tBase = t.scale != 0 ? float(t.value) / float(t.scale) : 0.0f;
          const k::float4 got = k::crt_viewer_moire(p, k::float4{r0, g0, b0, 1.0f}, x, y, m.pitch,
                                                    k::float4{baseR, baseG, baseB, 0.0f}, detail, lum, scale, tBase);
          ASSERT_NEAR(got.x, r, 1e-4f) << m.type << " " << t.value << " " << scale << " " << i;
          ASSERT_NEAR(got.y, g, 1e-4f) << m.type << " " << t.value << " " << scale << " " << i;
          ASSERT_NEAR(got.z, b, 1e-4f) << m.type << " " << t.value << " " << scale << " " << i;
          EXPECT_LE(std::fabs(got.x - r0), 0.22f + 1e-6f);
          EXPECT_LE(std::fabs(got.y - g0), 0.22f + 1e-6f);
          EXPECT_LE(std::fabs(got.z - b0), 0.22f + 1e-6f);
          moved += std::fabs(got.y - g0) > 0.01f;
        }
  EXPECT_GT(moved, 20);
}

// ---- whole passes

// Scanlines, interlace, sag, mask and viewer moire on: the direct path writes the
// source alpha, the composite path 1; zoomed out (overscan -20), the right column's
// position is clamped to the last source column, whose alpha it writes in edge
// modes 1 and 2 alike (nothing is read past the edge).
TEST(RenderEndPasses, WrittenAlphaFollowsThePath) {
  const TestFrame src = Picture(32, 24);
  KOVAGPUParams p = NeutralBlock();
  p.scanOpacityN = 1.0f, p.scanStrength = 1.0f, p.scanThickness = 2.0f, p.interlaceMode = 2.0f, p.psuSag = 50.0f;
  p.maskType = 1.0f, p.maskPitch = 3.0f, p.screenSpaceEnabled = 1.0f, p.ssRenderScale = 1.0f;
  p.ssOutputWidth = 32.0f, p.ssOutputHeight = 24.0f;
  const TestFrame direct = RenderStandIn(src, p);
  for (uint32_t y = 0; y < src.h; ++y)
    for (uint32_t x = 0; x < src.w; ++x) ASSERT_EQ(At(direct, x, y).a, At(src, x, y).a) << x << ", " << y;
  KOVAGPUParams composite = p;
  composite.connType = 2.0f;
  const TestFrame decoded = RenderStandIn(src, composite);
  for (uint32_t y = 0; y < src.h; ++y)
    for (uint32_t x = 0; x < src.w; ++x) ASSERT_EQ(At(decoded, x, y).a, 1.0f) << x << ", " << y;
  p.overscan = -20.0f;
  p.edgeMode = 1.0f;
  EXPECT_EQ(At(RenderStandIn(src, p), 31, 12).a, At(src, 31, 12).a);
  p.edgeMode = 2.0f;
  EXPECT_EQ(At(RenderStandIn(src, p), 31, 12).a, At(src, 31, 12).a);
}

// A source with NaN, infinities and huge values in every channel.
TestFrame HostileSource() {
  TestFrame f = Picture(40, 32);
  const float nan = std::bit_cast<float>(0x7FC00000u), inf = std::numeric_limits<float>::infinity();
  const float bad[] = {nan, inf, -inf, -nan};
  for (uint32_t y = 0; y < f.h; y += 3)
    for (uint32_t x = (y * 7) % 5; x < f.w; x += 4) {
      float* px = f.at(x, y);
      for (int c = 0; c < 4; ++c) px[c] = bad[(x + y + c) % 4];
    }
  return f;
}
// Looks that read the source in the last stages, on both paths.
std::vector<KOVAGPUParams> HostileLooks() {
  std::vector<KOVAGPUParams> looks;
  for (float conn : {2.0f, 4.0f})
    for (float interlace : {1.0f, 2.0f, 3.0f}) {
      KOVAGPUParams p = NeutralBlock();
      p.connType = conn, p.interlaceMode = interlace, p.timeValue = 3.0f, p.timeScale = 120.0f;
      p.scanOpacityN = 1.0f, p.scanStrength = 1.0f, p.scanThickness = 2.5f, p.bloom = 50.0f, p.dynamicFocus = 30.0f;
      p.maskType = 3.0f, p.maskPitch = 3.0f, p.convStrength = 0.7f, p.bloom = 40.0f;
      p.screenSpaceEnabled = 1.0f, p.ssRenderScale = 0.5f, p.ssOutputWidth = 80.0f, p.ssOutputHeight = 64.0f;
      p.psuSag = 60.0f, p.vBlankLines = 3.0f, p.hRetraceLine = 80.0f, p.retraceLeakRate = 90.0f;
      p.retraceLeakGain = 90.0f, p.sparkleEnabled = 1.0f, p.sparkleRate = 1.0f, p.sparkleGain = 0.5f;
      // Earlier stages that carry unclamped source values on: corner blur and the ghost.
      p.cornerBlur = 80.0f, p.ghostEnabled = 1.0f, p.ghostStrength = 40.0f, p.ghostOffX = 3.0f;
      looks.push_back(p);
    }
  return looks;
}
void ExpectFinite(const TestFrame& out, const char* where) {
  int bad = 0;
  for (uint32_t y = 0; y < out.h; ++y)
    for (uint32_t x = 0; x < out.w; ++x) {
      const RGBA c = At(out, x, y);
      const bool finite = std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
      if (!finite && ++bad <= 3)
        ADD_FAILURE() << where << " (" << x << ", " << y << "): " << c.r << " " << c.g << " " << c.b << " " << c.a;
    }
  EXPECT_EQ(bad, 0) << where;
}

TEST(RenderEndPasses, NonFiniteSourcesGiveAFiniteRenderPass) {
  const TestFrame src = HostileSource();
  for (const KOVAGPUParams& p : HostileLooks()) ExpectFinite(RenderStandIn(src, p), "stand-in");
}

TEST_F(StoredProgramTest, RenderKernelNonFiniteSourcesGiveAFiniteRenderPass) {
  TestFrame src = HostileSource();
  for (const KOVAGPUParams& p : HostileLooks()) {
    TestFrame out(src.w, src.h, int(src.w) + 1, -9.0f);
    ASSERT_EQ(cl_->Run("KOVARenderKernel", src.w, src.h, Buf(src.data), Buf(out.data), src.pitch, out.pitch, src.w,
                       src.h, p),
              CL_SUCCESS);
    ExpectFinite(out, "PoCL");
  }
}

}  // namespace
}  // namespace kova
