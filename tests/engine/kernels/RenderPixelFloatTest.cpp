// The float pixel kernel: the alpha table through the whole pixel, the end of
// the pipeline on hand-set states (clamp, alpha, screen mask), over-range and
// NaN sources (the input pixel, the sampler settings and the Wire Seed are in
// WholePixelDeepTest.cpp), the geometry rows one by one and the beam's source.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TestImage.h"
#include "engine/stages/BeamSpot.h"
#include "engine/stages/CompositeDecode.h"
#include "engine/base/HashNoise.h"
#include "engine/kernels/PixelEndFloat.h"
#include "engine/kernels/PixelStagesFloat.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "engine/base/Samplers.h"
#include "engine/base/SamplerState.h"

namespace render_pixel_float_test {
namespace {

using kova::KOVARenderContext;
using kova::PixelState;
using kova_test::TestImage;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A float source of w × h pixels (A, R, G, B as stored).
struct SourceF {
  TestImage image;
  SourceF(int32_t w, int32_t h) : image(w, h, w * 16) {}
  void Set(int32_t x, int32_t y, float a, float r, float g, float b) { image.SetPixel<float>(x, y, a, r, g, b); }
  void Fill(float a, float r, float g, float b) {
    for (int32_t y = 0; y < image.world.height; ++y)
      for (int32_t x = 0; x < image.world.width; ++x) Set(x, y, a, r, g, b);
  }
};

// Every optional stage off by its own strength; RGB connection, beam gain 1,
// High quality, time 0, black outside the source.
KOVARenderContext ContextOver(SourceF& src) {
  KOVARenderContext ctx{};
  ctx.srcWorld = &src.image.world;
  ctx.width = src.image.world.width;
  ctx.height = src.image.world.height;
  ctx.edgeMode = 2;
  ctx.beamGain = 1.0;
  ctx.quality = 3;
  ctx.connType = 4;
  return ctx;
}

PixelState Begin(const KOVARenderContext& ctx, int32_t x, int32_t y) {
  PixelState s;
  kova::BeginPixelFloat(ctx, x, y, s);
  return s;
}

// Runs rows first..last of the table on s.
void RunRows(const KOVARenderContext& ctx, PixelState& s, int32_t first, int32_t last) {
  for (const kova::PixelStageFloat& row : kova::PixelStagesFloat())
    if (row.number >= first && row.number <= last) row.run(ctx, s);
}

std::vector<float> StateRgb(const PixelState& s) { return {s.R, s.G, s.B}; }

std::vector<float> Gaussian(const KOVARenderContext& ctx, float x, float y, float sigma) {
  float r, g, b;
  kova::SampleGaussianFloat(ctx.srcWorld, ctx.width, ctx.height, x, y, sigma, &r, &g, &b);
  return {r, g, b};
}

void ExpectNearRgb(const std::vector<float>& got, const std::vector<float>& want, float tol, const std::string& what) {
  ASSERT_EQ(got.size(), 3u);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " channel " << c;
}

// ---- the table

// Rows 1 to 23 in order, the end of the pipeline last.
TEST(PixelStagesFloat, RowsInOrderWithTheEndLast) {
  const auto rows = kova::PixelStagesFloat();
  ASSERT_EQ(rows.size(), 23u);
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].number, int32_t(i + 1));
  EXPECT_STREQ(rows.back().name, "end of the pipeline");
}

// ---- alpha through the whole pixel

// Effect and editing host × source alpha 0, 0.5, 1 × inside and outside the
// tube × edge modes 1 to 3, on a uniform 16 × 16 source of colour (0.5, 0.25,
// 0.75). Inside: pixel (8, 8), sampled inside the source. Outside: output
// origin y −4 puts pixel (8, 0) at py −4, ny = (−4 − 8)/8 = −1.5, outside the
// tube, and its sample position fy = 8 × (−1.5) + 8 − 0.5 = −4.5 outside the
// source, where the edge mode decides the sample: 1 transparent, 2 opaque
// black, 3 mirrored back to (x, 4.5), the source itself.
//  - effect host: a transparent sample gives (0, 0, 0, 0); any other alpha 1;
//  - editing host: alpha 1 always, the colour kept;
//  - outside the tube the colour is 0 whatever the alpha;
//  - the alpha is never the source's own (0.5 gives 1).
TEST(RenderPixelFloat, AlphaTable) {
  for (bool editing : {false, true})
    for (float a : {0.0f, 0.5f, 1.0f})
      for (bool inside : {true, false})
        for (int32_t edge : {1, 2, 3}) {
          SourceF src(16, 16);
          src.Fill(a, 0.5f, 0.25f, 0.75f);
          KOVARenderContext ctx = ContextOver(src);
          ctx.isPremiere = editing;
          ctx.edgeMode = edge;
          ctx.outputOriginY = inside ? 0 : -4;
          const int32_t y = inside ? 8 : 0;
          const PF_PixelFloat p = kova::RenderPixelFloatAt(ctx, 8, y);

          // The same pixel from an opaque source: the colour an opaque sample gets.
          SourceF opaque(16, 16);
          opaque.Fill(1.0f, 0.5f, 0.25f, 0.75f);
          KOVARenderContext octx = ctx;
          octx.srcWorld = &opaque.image.world;
          const PF_PixelFloat o = kova::RenderPixelFloatAt(octx, 8, y);

          const bool sampleTransparent = inside ? a == 0.0f : (edge == 1 || (edge == 3 && a == 0.0f));
          const std::string what = std::string(editing ? "editing" : "effect") + " a " + std::to_string(a) +
                                   (inside ? " inside" : " outside") + " edge " + std::to_string(edge);
          const bool clear = sampleTransparent && !editing;
          EXPECT_EQ(p.alpha, clear ? 0.0f : 1.0f) << what;
          if (clear || !inside) {
            EXPECT_EQ(p.red, 0.0f) << what;
            EXPECT_EQ(p.green, 0.0f) << what;
            EXPECT_EQ(p.blue, 0.0f) << what;
          } else {
            EXPECT_EQ(p.red, o.red) << what;
            EXPECT_EQ(p.green, o.green) << what;
            EXPECT_EQ(p.blue, o.blue) << what;
            EXPECT_GT(p.red, 0.0f) << what;
          }
        }
}

// ---- the end of the pipeline

struct EndCase {
  const char* what;
  bool editing;
  float centerAlpha, inside;
  float r, g, b;
  bool mask;
  int32_t maskMode;
  float a, wr, wg, wb;  // expected output
};

// The circle mask at scale 1 and softness 0 (edge e = 0.06) at (nx, ny) =
// (0.62, 0.8): ρ = √(0.3844 + 0.64) = 1.0121265, x = 0.0121265/0.06 =
// 0.2021079, S(x) = x²(3 − 2x) = 0.1060316, cover = 0.8939684 (an 8-bit alpha
// would be 228/255 = 0.8941176). The colour (0.5, 0.25, 1) × cover = (0.4469842,
// 0.2234921, 0.8939684).
TEST(PixelEndFloat, ClampAlphaAndScreenMask) {
  const float cover = 0.8939684f;
  const EndCase cases[] = {
      {"in range", false, 1.0f, 1.0f, 0.5f, 0.25f, 1.0f, false, 0, 1.0f, 0.5f, 0.25f, 1.0f},
      {"over-range and NaN clamped", false, 1.0f, 1.0f, 4.0f, kNaN, -2.0f, false, 0, 1.0f, 1.0f, 0.0f, 0.0f},
      {"half alpha is opaque", false, 0.5f, 1.0f, 0.5f, 0.25f, 1.0f, false, 0, 1.0f, 0.5f, 0.25f, 1.0f},
      {"transparent, effect host", false, 0.0f, 1.0f, 0.5f, 0.25f, 1.0f, false, 0, 0.0f, 0.0f, 0.0f, 0.0f},
      {"transparent, editing host", true, 0.0f, 1.0f, 0.5f, 0.25f, 1.0f, false, 0, 1.0f, 0.5f, 0.25f, 1.0f},
      {"outside the tube", false, 1.0f, 0.0f, 0.5f, 0.25f, 1.0f, false, 0, 1.0f, 0.0f, 0.0f, 0.0f},
      {"mask mode 1", false, 1.0f, 1.0f, 0.5f, 0.25f, 1.0f, true, 1, cover, 0.4469842f, 0.2234921f, 0.8939684f},
      {"mask mode 1, transparent", false, 0.0f, 1.0f, 0.5f, 0.25f, 1.0f, true, 1, cover, 0.0f, 0.0f, 0.0f},
      {"mask mode 2", false, 1.0f, 1.0f, 0.5f, 0.25f, 1.0f, true, 2, 1.0f, 0.4469842f, 0.2234921f, 0.8939684f},
      {"mask mode 2, transparent", false, 0.0f, 1.0f, 0.5f, 0.25f, 1.0f, true, 2, 0.0f, 0.0f, 0.0f, 0.0f},
  };
  for (const EndCase& c : cases) {
    KOVARenderContext ctx{};
    ctx.width = ctx.height = 40;
    ctx.isPremiere = c.editing;
    ctx.screenMaskEnabled = c.mask;
    ctx.screenMaskShape = 2;
    ctx.screenMaskScale = 100;
    ctx.screenMaskSoftness = 0;
    ctx.screenMaskMode = c.maskMode;
    PixelState s{};
    s.nx = 0.62f;
    s.ny = 0.8f;
    s.centerAlpha = c.centerAlpha;
    s.insideTube = c.inside;
    s.R = c.r;
    s.G = c.g;
    s.B = c.b;
    kova::FinishPixelFloat(ctx, s);
    const PF_PixelFloat p = kova::PackPixelFloat(s);
    EXPECT_NEAR(p.alpha, c.a, 1e-6f) << c.what;
    EXPECT_NEAR(p.red, c.wr, 1e-6f) << c.what;
    EXPECT_NEAR(p.green, c.wg, 1e-6f) << c.what;
    EXPECT_NEAR(p.blue, c.wb, 1e-6f) << c.what;
  }
}

// ---- the whole pixel

// Sources of 4.0, NaN, −2 and infinity in every channel (alpha included), on
// every connection and with bloom, focus and astigmatism: every colour channel
// comes out within 0..1, never NaN, and the alpha is 0 or 1.
TEST(RenderPixelFloat, OverRangeAndNaNSourcesComeOutWithinRange) {
  const float inf = std::numeric_limits<float>::infinity();
  SourceF src(12, 10);
  const float values[] = {4.0f, kNaN, -2.0f, inf, 0.5f};
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 12; ++x) {
      const float v = values[(x + 2 * y) % 5];
      src.Set(x, y, (x + y) % 3 == 0 ? v : 1.0f, v, values[(x + y) % 5], values[(3 * x + y) % 5]);
    }
  for (int32_t conn : {1, 2, 3, 4}) {
    KOVARenderContext ctx = ContextOver(src);
    ctx.connType = conn;
    ctx.bloom = 60;
    ctx.dynamicFocus = conn == 3 ? 80 : 0;
    ctx.astigmatism = conn == 4 ? 40 : 0;
    ctx.spotSigma = 1.0;
    ctx.svmStrength = 50;
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) {
        const PF_PixelFloat p = kova::RenderPixelFloatAt(ctx, x, y);
        EXPECT_TRUE(p.alpha == 0.0f || p.alpha == 1.0f) << conn << " " << x << "," << y;
        for (float c : {p.red, p.green, p.blue}) EXPECT_TRUE(c >= 0.0f && c <= 1.0f) << conn << " " << x << "," << y;
      }
  }
}

// ---- geometry, row by row

// Row 1 on a 16 × 16 source: pixel (12, 4) has nx = (12 − 8)/8 = 0.5, ny =
// −0.5; without curvature the tube point is the screen point even with full
// breathing at beam gain 0 (which would scale it by 1 − 1 × 1 × 0.15 = 0.85).
// Pixel (3, 8): baseFx 3, the border fade Smoothstep(0, 6, 3) = 0.5, also with
// a reduction factor of 2 in the context (the 8-bit fade would span 12 pixels).
TEST(FloatGeometry, NoBreathingAndASixPixelBorderFade) {
  SourceF src(16, 16);
  KOVARenderContext ctx = ContextOver(src);
  ctx.breathingStr = 100;
  ctx.beamGain = 0.0;
  ctx.downsampleFactor = 2;
  PixelState s = Begin(ctx, 12, 4);
  EXPECT_EQ(s.px, 12);  // no reduction factor in the position
  RunRows(ctx, s, 1, 1);
  EXPECT_EQ(s.tubeX, 0.5f);
  EXPECT_EQ(s.tubeY, -0.5f);
  EXPECT_EQ(s.baseFx, 12.0f);
  EXPECT_EQ(s.baseFy, 4.0f);
  PixelState e = Begin(ctx, 3, 8);
  RunRows(ctx, e, 1, 1);
  EXPECT_EQ(e.baseFx, 3.0f);
  EXPECT_FLOAT_EQ(e.borderFade, 0.5f);
}

// The field offset with the field shift off: at time 0 (field 0, even) every
// row moves up half a line, at 1/40 s (floor(60 × 0.025) = 1, odd) down half a
// line. Pixel (8, 8) of a 16 × 16 source: baseFy 8, nothing else moves fy.
TEST(FloatGeometry, FieldOffsetAlwaysOn) {
  SourceF src(16, 16);
  src.Fill(1.0f, 0.5f, 0.5f, 0.5f);
  for (int32_t timeValue : {0, 1}) {
    KOVARenderContext ctx = ContextOver(src);
    ctx.fieldShiftEnabled = false;
    ctx.timeValue = timeValue;
    ctx.timeScale = 39;
    PixelState s = Begin(ctx, 8, 8);
    RunRows(ctx, s, 1, 5);
    EXPECT_EQ(s.fy, timeValue == 0 ? 7.5f : 8.5f) << timeValue;
  }
}

// Glitch event 2 at full glitch intensity: found by running the wiring state
// over the fields of a 60 fps timeline. In the leftmost column (nx = −1, where
// the contact's tear is faded to 0) every row keeps its fy (no vertical jump:
// the 8-bit event would jump the rows within 0.2 × 16 of a hashed height) and
// fx lands in [0, 16).
TEST(FloatGeometry, GlitchEventTwoWrapsFxAndNeverMovesFy) {
  SourceF src(16, 16);
  KOVARenderContext ctx = ContextOver(src);
  ctx.glitchIntensity = 100;
  ctx.timeScale = 59;
  bool found = false;
  for (int32_t frame = 0; frame < 3000 && !found; ++frame) {
    ctx.timeValue = frame;
    PixelState s = Begin(ctx, 0, 0);
    RunRows(ctx, s, 1, 3);
    found = s.glitchEvent == 2;
  }
  ASSERT_TRUE(found);
  int32_t moved = 0;
  for (int32_t y = 0; y < 16; ++y) {
    PixelState s = Begin(ctx, 0, y);
    RunRows(ctx, s, 1, 2);
    const float fx0 = s.fx, fy0 = s.fy;
    RunRows(ctx, s, 3, 3);
    ASSERT_EQ(s.glitchEvent, 2);
    EXPECT_EQ(s.fy, fy0) << y;
    EXPECT_GE(s.fx, 0.0f) << y;
    EXPECT_LT(s.fx, 16.0f) << y;
    EXPECT_EQ(s.wireTear, 0.0f) << y;
    if (s.fx != fx0) ++moved;
  }
  EXPECT_GT(moved, 0);
}

// An RF spike (RF on at 100 %: chance 0.2 with noise 0) on a row whose gate
// fires at time 0, in the column at its centre (g = ±exp(−dx²/10²), dx ≤ 0.5,
// so |g| ≥ 0.9975). Jitter 10 (no jitter bands: frequency 0) pushes by 10 ×
// 0.35 × g × (e × 0.5 + 0.5): over a flat grey e = 0, 1.75 g; over a step from
// black (column px − 1) to white (px + 1) e = min(1, 3) = 1, 3.5 g.
TEST(FloatGeometry, RfSpikeOverAFlatAreaMovesHalfAsFarAsOverAnEdge) {
  const int32_t W = 64;
  int32_t py = -1;
  for (int32_t y = 0; y < W && py < 0; ++y)
    if (kova::HashNoise(y, 0, 903) < 0.2f) py = y;
  ASSERT_GE(py, 0);
  const int32_t px = int32_t(std::lround(kova::HashNoise(py, 0, 37) * float(W)));
  ASSERT_GT(px, 1);
  ASSERT_LT(px, W - 2);

  auto shift = [&](bool edge) {
    SourceF src(W, W);
    for (int32_t y = 0; y < W; ++y)
      for (int32_t x = 0; x < W; ++x) {
        const float v = edge ? (x <= px ? 0.0f : 1.0f) : 0.5f;
        src.Set(x, y, 1.0f, v, v, v);
      }
    KOVARenderContext ctx = ContextOver(src);
    ctx.rfEnabled = true;
    ctx.rfStrength = 100;
    ctx.jitter = 10;
    PixelState s = Begin(ctx, px, py);
    RunRows(ctx, s, 1, 3);
    const float before = s.fx;
    RunRows(ctx, s, 4, 4);
    return s.fx - before;
  };
  const float flat = shift(false), edge = shift(true);
  EXPECT_NEAR(std::fabs(edge), 3.5f, 0.01f);
  EXPECT_NEAR(flat, edge * 0.5f, 1e-5f);
}

// Dynamic focus 50: focusRadius = max(0, 0.5 × (tubeR2 − 0.1) × 4): 1.0 at
// tubeR2 0.6 (0.6² + 0.4898979²), 0 at 0.05 (0.2² + 0.1²); a focus drift of
// 100 adds nothing.
TEST(FloatGeometry, FocusRadiusWithoutDrift) {
  SourceF src(16, 16);
  KOVARenderContext ctx = ContextOver(src);
  ctx.dynamicFocus = 50;
  ctx.focusDrift = 100;
  ctx.timeValue = 7;
  const float points[2][3] = {{0.6f, 0.4898979f, 1.0f}, {0.2f, 0.1f, 0.0f}};
  for (const auto& p : points) {
    PixelState s = Begin(ctx, 8, 8);
    RunRows(ctx, s, 1, 4);
    s.tubeX = p[0];
    s.tubeY = p[1];
    RunRows(ctx, s, 5, 5);
    EXPECT_NEAR(s.focusRadius, p[2], 1e-5f) << p[0];
  }
}

// wireTear reads back as the move the wiring made (glitch off, wire strength
// 100: the displacement runs). The tear of a row is faded by Smoothstep(0, 0.1,
// 1 − |nx|): at nx 0.95 (pixel 39 of 40) half of the tear at nx 0 (pixel 20),
// at nx −1 (pixel 0) nothing. With the wiring off the tear is 0.
TEST(FloatGeometry, WireTearReadsBack) {
  SourceF src(40, 24);
  KOVARenderContext ctx = ContextOver(src);
  ctx.wireStrength = 100;
  ctx.timeValue = 1234;
  ctx.timeScale = 29;
  auto tearAt = [&](const KOVARenderContext& c, int32_t x, float* moved) {
    PixelState s = Begin(c, x, 9);
    RunRows(c, s, 1, 2);
    const float before = s.fx;
    RunRows(c, s, 3, 3);
    *moved = s.fx - before;
    return s.wireTear;
  };
  float moved = 0.0f;
  const float centre = tearAt(ctx, 20, &moved);
  EXPECT_NE(centre, 0.0f);
  EXPECT_NEAR(moved, centre, 1e-5f);
  EXPECT_NEAR(tearAt(ctx, 39, &moved), centre * 0.5f, 1e-5f);
  EXPECT_EQ(tearAt(ctx, 0, &moved), 0.0f);
  EXPECT_EQ(moved, 0.0f);
  KOVARenderContext off = ctx;
  off.wireStrength = 0;
  EXPECT_EQ(tearAt(off, 20, &moved), 0.0f);
  EXPECT_EQ(moved, 0.0f);
}

// ---- the beam's source (row 6)

// A 32 × 32 source with a pattern that no Gaussian leaves alone; pixel (8, 8)
// is grey 0.5 with alpha 0.75.
struct SpotBench {
  SourceF src{32, 32};
  KOVARenderContext ctx;
  SpotBench() {
    for (int32_t y = 0; y < 32; ++y)
      for (int32_t x = 0; x < 32; ++x)
        src.Set(x, y, 1.0f, float((x * 7 + y * 3) % 11) / 10.0f, float((x * x + y) % 13) / 12.0f,
                float((x + 5 * y) % 7) / 6.0f);
    src.Set(8, 8, 0.75f, 0.5f, 0.5f, 0.5f);
    ctx = ContextOver(src);
  }
  PixelState Row6(float fx, float fy, float focusRadius) const {
    PixelState s = Begin(ctx, 8, 8);
    s.fx = fx;
    s.fy = fy;
    s.focusRadius = focusRadius;
    RunRows(ctx, s, 6, 6);
    return s;
  }
};

// Astigmatism 0.5 % with a sharp focus selects the five taps: σ = max(0.5, 0)
// = 0.5, hx = (2 × 0.005 + 1) × 0 = 0 and hy = 0, so all five read the same
// spot and the mix (0.15 + 0.15) + 0.4 + (0.15 + 0.15) = 1 gives one
// SampleGaussianFloat tap at σ 0.5 (the focused spot would take σ 3 from
// spotSigma 3).
TEST(FloatBeamSource, TinyAstigmatismWithSharpFocusIsOneTap) {
  SpotBench b;
  b.ctx.astigmatism = 0.5;
  b.ctx.spotSigma = 3.0;
  const PixelState s = b.Row6(15.3f, 14.6f, 0.0f);
  ExpectNearRgb(StateRgb(s), Gaussian(b.ctx, 15.3f, 14.6f, 0.5f), 1e-6f, "five taps");
  const std::vector<float> focused = Gaussian(b.ctx, 15.3f, 14.6f, 3.0f);
  EXPECT_GT(std::fabs(s.R - focused[0]) + std::fabs(s.G - focused[1]) + std::fabs(s.B - focused[2]), 0.01f);
}

// Astigmatism −50 % at focus radius 1: a = −0.5, hx = (2a + 1) × 1 = 0, hy =
// (1 − a/2) × 1 = 1.25, σ = max(0.5, 2) = 2. The colour is (left + right) ×
// 0.15 + centre × 0.4 + (top + bottom) × 0.15 with left = right = centre.
TEST(FloatBeamSource, NegativeAstigmatismOffsets) {
  const kova::AstigmaticOffsets h = kova::AstigmaticOffsetsOneRule(-0.5f, 1.0f);
  EXPECT_EQ(h.hx, 0.0f);
  EXPECT_EQ(h.hy, 1.25f);
  SpotBench b;
  b.ctx.astigmatism = -50;
  const PixelState s = b.Row6(12.0f, 10.0f, 1.0f);
  const std::vector<float> c = Gaussian(b.ctx, 12.0f, 10.0f, 2.0f);
  const std::vector<float> up = Gaussian(b.ctx, 12.0f, 8.75f, 2.0f);
  const std::vector<float> down = Gaussian(b.ctx, 12.0f, 11.25f, 2.0f);
  std::vector<float> want(3);
  for (int i = 0; i < 3; ++i) want[i] = (c[i] + c[i]) * 0.15f + c[i] * 0.4f + (up[i] + down[i]) * 0.15f;
  ExpectNearRgb(StateRgb(s), want, 1e-6f, "astigmatic");
}

// The focused spot on the unclamped beam gain: at (8, 8) the first sample is
// grey 0.5 (L601 0.5). Beam gain 4: lum = (0.5 × ((4 − 1) × 0.8 + 1))^1.2 =
// 1.7^1.2 = 1.8903347; bloom 100, spotSigma 1: σ = 1.8903347 × 2.5 + 1 =
// 5.7258367. (Clamped to 3 it would be 1.3^1.2 × 2.5 + 1 = 4.4250903.) No gain
// shaping: the colour is the Gaussian itself. centerAlpha is that first
// sample's alpha, 0.75.
TEST(FloatBeamSource, FocusedSpotOnTheUnclampedBeamGain) {
  SpotBench b;
  b.ctx.beamGain = 4.0;
  b.ctx.bloom = 100;
  b.ctx.spotSigma = 1.0;
  const PixelState s = b.Row6(8.0f, 8.0f, 0.0f);
  ExpectNearRgb(StateRgb(s), Gaussian(b.ctx, 8.0f, 8.0f, 5.7258367f), 1e-5f, "gain 4");
  const std::vector<float> clamped = Gaussian(b.ctx, 8.0f, 8.0f, 4.4250903f);
  EXPECT_GT(std::fabs(s.R - clamped[0]) + std::fabs(s.G - clamped[1]) + std::fabs(s.B - clamped[2]), 0.01f);
  EXPECT_EQ(s.centerAlpha, 0.75f);
}

// RF and Composite go through the float composite decode at phase t × 6.283 ×
// 60 + py × 3.14159 (t 0, py 5) with the PAL carrier at 50 fields (refresh
// mode 2); centerAlpha is the alpha of the bilinear sample at (fx, fy).
TEST(FloatBeamSource, CompositeDecodeAndCentreAlpha) {
  SpotBench b;
  b.ctx.connType = 2;
  b.ctx.refreshRate = 2;
  PixelState s;
  kova::BeginPixelFloat(b.ctx, 8, 5, s);
  s.fx = 8.0f;
  s.fy = 8.0f;
  s.focusRadius = 0.0f;
  RunRows(b.ctx, s, 6, 6);
  float r, g, bl;
  kova::CompositeDecodeFloat(b.ctx.srcWorld, 32, 32, 8.0f, 8.0f, 5.0f * 3.14159f, 1, &r, &g, &bl);
  ExpectNearRgb(StateRgb(s), {r, g, bl}, 1e-6f, "composite");
  EXPECT_EQ(s.centerAlpha, 0.75f);
}

}  // namespace
}  // namespace render_pixel_float_test
