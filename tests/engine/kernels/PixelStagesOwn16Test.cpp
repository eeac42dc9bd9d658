// The 16-bit kernel's own stages at values worked by hand: edge brightness and
// sharpness, signal loss, trail smear and highlight tint, highlight smear and
// the mask stripe ripple.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelStagesOwn16.h"
#include "engine/base/SamplerState.h"
#include "tests/engine/kernels/Source16Fixture.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;
using kova_test::TestImage;

// A 16-bit source whose column x has every channel at value(x) / 32768.
struct Columns16 {
  TestImage image;
  KOVARenderContext ctx{};
  Columns16(int32_t w, int32_t h, uint16_t (*value)(int32_t)) : image(w, h, w * 8, 0, PF_WorldFlag_DEEP) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) image.SetPixel<uint16_t>(x, y, 32768, value(x), value(x), value(x));
    ctx.srcWorld = &image.world;
    ctx.width = w;
    ctx.height = h;
    ctx.edgeMode = 3;
    ctx.beamGain = 1.0;
    ctx.connType = 2;
    kova::CurrentSamplerState() = kova::KernelSamplerState(ctx);
  }
  PixelState At(float fx, float fy, float c) const {
    PixelState s = kova::test::DefaultPixelState();
    s.fx = fx;
    s.fy = fy;
    s.R = s.G = s.B = c;
    return s;
  }
};

// Edge brightness 25 (k 0.25, × 1.2 on RF) lifts only the tube's outer band:
// v = Smoothstep(0.92, 1, max(|tubeX|, |tubeY|)) × k × 2 on colour 0.3. At m
// 0.9 and 0.92: 0; 0.96: S(0.5) = 0.5, v = 0.25 (RF: 0.3); 0.98: S(0.75) =
// 0.84375, v = 0.421875; 1: v = 0.5; at 80 and m 1: 0.3 + 1.6 clamps to 1.
// The source (a hard step under the pixel) is never read.
TEST(PixelStagesOwn16, EdgeBrightnessOnlyInTheOuterBand) {
  struct Case {
    double strength;
    int32_t conn;
    float tubeX, tubeY, want;
  };
  const Case cases[] = {
      {25, 2, 0.0f, 0.0f, 0.3f},     {25, 2, 0.9f, -0.5f, 0.3f},   {25, 2, 0.3f, 0.92f, 0.3f},
      {25, 2, 0.5f, -0.96f, 0.55f},  {25, 1, 0.96f, 0.2f, 0.6f},   {25, 2, 0.98f, 0.98f, 0.721875f},
      {25, 4, -1.0f, 0.2f, 0.8f},    {80, 2, 1.0f, 1.0f, 1.0f},
  };
  Columns16 step(4, 2, [](int32_t x) { return uint16_t(x < 2 ? 0 : 32768); });
  for (const Case& c : cases) {
    step.ctx.edgeBrightness = c.strength;
    step.ctx.connType = c.conn;
    PixelState s = step.At(1.5f, 0.0f, 0.3f);
    s.tubeX = c.tubeX;
    s.tubeY = c.tubeY;
    kova::ApplyEdgeBrightnessSharpness16(step.ctx, s);
    EXPECT_NEAR(s.R, c.want, 1e-5f) << c.tubeX << " " << c.tubeY << " conn " << c.conn;
    EXPECT_EQ(s.R, s.G);
    EXPECT_EQ(s.R, s.B);
  }
}

// Sharpness 50 at a step with fresh taps one pixel either side (left 0, right
// 1) on colour 0.5: 0.5 + (1 − 0 − 1) k + (0.5 + 0.5) k × 0.5 = 0.5 + 0.5 k,
// k = 0.5 × 1.2 (RF) 0.6 → 0.8; × 1 (Composite, and 0) → 0.75; × 0.8
// (S-Video) 0.4 → 0.7; × 0.5 (RGB) 0.25 → 0.625. The kept neighbour samples
// (set equal to the colour, which would change nothing) are not used. On a flat
// source equal to the colour nothing changes.
TEST(PixelStagesOwn16, SharpnessTakesFreshTapsScaledByConnection) {
  struct Case {
    int32_t conn;
    float want;
  };
  Columns16 step(3, 2, [](int32_t x) { return uint16_t(x == 0 ? 0 : x == 2 ? 32768 : 16384); });
  step.ctx.sharpness = 50;
  for (const Case& c : {Case{1, 0.8f}, Case{2, 0.75f}, Case{0, 0.75f}, Case{3, 0.7f}, Case{4, 0.625f}}) {
    step.ctx.connType = c.conn;
    PixelState s = step.At(1.0f, 0.0f, 0.5f);
    s.nL = s.nR = kova::WorkPixel{1.0f, 0.5f, 0.5f, 0.5f};
    kova::ApplyEdgeBrightnessSharpness16(step.ctx, s);
    EXPECT_NEAR(s.R, c.want, 1e-6f) << c.conn;
  }

  Columns16 flat(3, 2, [](int32_t) { return uint16_t(16384); });
  flat.ctx.sharpness = 50;
  PixelState f = flat.At(1.0f, 0.0f, 0.5f);
  kova::ApplyEdgeBrightnessSharpness16(flat.ctx, f);
  EXPECT_EQ(f.R, 0.5f);
}

// ---- signal loss

// The signal-loss states below start at time 0 (t = tBase = 0, wSeed 0, wSpd
// 0): slot 0, seedKey 0, so r = H(0, 21, 0) and the flicker hash H(0, 901, 0).
using kova_test::StateAt;

// The hash values the signal-loss cases read, worked from the hash's integer
// polynomial: H(0, 21, 0) = 0.8497639 (no burst: not below 0.03, nor below 0.4
// with wiring), H(7, 4, 111) = 0.6360979, H(0, 901, 0) = 0.9735900 and
// H(0, 0, 5) = 0.8987421.

// Glitch event 4 with no wiring (connType 4: no hue wobble): loss = 0.6360979 ×
// 0.35 + 0.25 = 0.4726343 (≤ 0.6: no luma floor), a = (1 − loss)^1.6 =
// 0.3592353 ≥ 0.23 so the Smoothstep is 1, and the chroma gain g = a × 0.1 =
// 0.0359235. The phase only turns the chroma, so its size is |IQ| × 0.0359235.
// Pixel (0, 5) is not dropped (H(0, 0, 5) ≥ loss × 0.08 = 0.0378107). Y′ = (0.8
// + 0.2) × (loss × 0.25 + 0.05) × (0.97359 − 0.5) × 2 + 1 = 1.1592764, times L601.
TEST(PixelStagesOwn16, SignalLossEventFourCutsTheChromaGainTenfold) {
  Columns16 src(64, 8, [](int32_t) { return uint16_t(0); });
  src.ctx.connType = 4;
  PixelState s = StateAt(src.ctx, 0, 5, 0.8f, 0.3f, 0.2f);
  s.glitchEvent = 4;
  s.fieldIndex = 7.0f;
  s.wNoise = 1.0f;  // snow would show if there were any
  const kova::YIQ in = kova::ToYIQ(0.8f, 0.3f, 0.2f);
  kova::ApplySignalLoss16(src.ctx, s);
  const kova::YIQ out = kova::ToYIQ(s.R, s.G, s.B);
  EXPECT_NEAR(out.y, 1.1592764f * in.y, 2e-4f);
  EXPECT_NEAR(std::hypot(out.i, out.q) / std::hypot(in.i, in.q), 0.0359235f, 0.0359235f * 0.01f);
}

// The hue wobble w = sin(px × 0.6 + tear × 0.1 + py × 0.6 + t × 20) reads the
// wiring tear kept in the pixel state: a tear of 5π (tear × 0.1 = π/2) turns
// sin(x) into cos(x). At t = 0: e = 0.55 f, f = (loss × 0.85 + 0.15) ×
// chromaLoss, no rotation (t × 10 × f = 0); I′ and Q′ each move by e × Δw × 0.5.
// Pixel (0, 5), loss 0.4726343 as above: chromaLoss = 1 − 0.3592353 = 0.6407647,
// e = 0.55 × 0.5517391 × 0.6407647 = 0.1944442; x = 3: Δw × e × 0.5 =
// (cos 3 − sin 3) × 0.0972221 = −0.1099691.
TEST(PixelStagesOwn16, SignalLossHueWobbleReadsTheWiringTear) {
  Columns16 src(64, 8, [](int32_t) { return uint16_t(0); });
  src.ctx.connType = 2;
  kova::YIQ out[2];
  for (int k = 0; k < 2; ++k) {
    PixelState s = StateAt(src.ctx, 0, 5, 0.8f, 0.3f, 0.2f);
    s.glitchEvent = 4;
    s.fieldIndex = 7.0f;
    s.wireTear = k == 0 ? 0.0f : 5.0f * 3.14159265f;
    kova::ApplySignalLoss16(src.ctx, s);
    out[k] = kova::ToYIQ(s.R, s.G, s.B);
  }
  const float dw = -0.1099691f;
  EXPECT_NEAR(out[1].y, out[0].y, 1e-4f);  // the YIQ matrices' round trip only
  EXPECT_NEAR(out[1].i - out[0].i, dw, 2e-3f * std::fabs(dw) + 1e-5f);
  EXPECT_NEAR(out[1].q - out[0].q, dw, 2e-3f * std::fabs(dw) + 1e-5f);
}

// Per-pixel dropout, no snow, no clamp: wiring severity 0.5, wDrop 1, wNoise 1
// on grey 2 (above 1, to show the unclamped return), RGB connection. r =
// 0.8497639 is not below 0.28 + 0.03 + 0.09 = 0.4: no burst, loss = 0.5; a
// pixel drops out when H(px, 0, py) < 0.5 × 0.08 + 0.18 = 0.22 and then keeps
// half its Y′. Every other pixel of the row has the same Y′ = flicker × 2 =
// ((0.5 × 0.25 + 0.05) × (0.97359 − 0.5) × 2 + 1) × 2 = 2.331513 (no snow grain).
// The columns whose hash falls below 0.22, worked from the hash polynomial:
// row 2: 8, 11, 24, 28, 29, 31, 38, 42, 45, 48, 61; row 3: 3, 13, 17, 18, 19, 21,
// 22, 23, 25, 37, 40, 44, 52, 57.
TEST(PixelStagesOwn16, SignalLossPerPixelDropoutNoSnowNoClamp) {
  Columns16 src(64, 8, [](int32_t) { return uint16_t(0); });
  src.ctx.connType = 4;
  const float full = 2.331513f;
  const std::vector<int32_t> dropped[2] = {{8, 11, 24, 28, 29, 31, 38, 42, 45, 48, 61},
                                           {3, 13, 17, 18, 19, 21, 22, 23, 25, 37, 40, 44, 52, 57}};
  for (int32_t py : {2, 3}) {
    const std::vector<int32_t>& row = dropped[py - 2];
    for (int32_t px = 0; px < 64; ++px) {
      PixelState s = StateAt(src.ctx, px, py, 2.0f, 2.0f, 2.0f);
      s.wireSeverity = 0.5f;
      s.wDrop = 1.0f;
      s.wNoise = 1.0f;
      kova::ApplySignalLoss16(src.ctx, s);
      const bool drop = std::find(row.begin(), row.end(), px) != row.end();
      EXPECT_NEAR(s.R, drop ? full * 0.5f : full, 1e-5f) << px << " " << py;
      EXPECT_NEAR(s.B, drop ? full * 0.5f : full, 1e-5f) << px << " " << py;
    }
  }
}

// ---- trail smear

// Colour 0.5 on a black source, bloom 100: the trail frame's luma T at (fx, fy),
// read in its own format; dz = |0.5 − T|; above 0.15, k = 100 × dz × 0.05/20
// and the colour mixes by k towards the black source two pixels left. 8-bit 128
// (0.502): dz 0.002, no smear (read as 16-bit it would be 1.004). 16-bit and
// float 0.875: dz 0.375, k 0.09375, 0.5 × 0.90625 = 0.453125. 8-bit 255: dz
// 0.5, k 0.125, 0.4375. Without a trail frame: nothing.
TEST(PixelStagesOwn16, TrailSmearReadsTheTrailInItsOwnFormat) {
  using kova_test::FlatTrail;
  struct Case {
    bool valid;
    FlatTrail::Depth depth;
    float value, want;
  };
  const Case cases[] = {
      {false, FlatTrail::k16, 0.875f, 0.5f},     {true, FlatTrail::k8, 128 / 255.0f, 0.5f},
      {true, FlatTrail::k16, 0.875f, 0.453125f}, {true, FlatTrail::kFloat, 0.875f, 0.453125f},
      {true, FlatTrail::k8, 1.0f, 0.4375f},
  };
  for (const Case& c : cases) {
    FlatTrail trail(c.depth, 5, 3, c.value);
    Columns16 black(8, 4, [](int32_t) { return uint16_t(0); });
    trail.Into(black.ctx, c.valid);
    black.ctx.bloom = 100;
    PixelState s = black.At(3.0f, 1.0f, 0.5f);
    kova::ApplyTrailSmearHighlightTint16(black.ctx, s);
    EXPECT_NEAR(s.R, c.want, 1e-6f) << c.depth << " " << c.value;
    EXPECT_NEAR(s.B, c.want, 1e-6f) << c.depth << " " << c.value;
  }
}

// White (L 1) over a black source, no trail: the highlight tint adds (0.05,
// 0.08, 0.2) × (1 − 0.9) × 10; the highlight smear at beam gain 1 has s =
// 0.4 × 0.04 = 0.016, weights exp(−0.35), exp(−1.4), exp(−3.15) × s (sum
// 0.994137 × 0.016 = 0.0159062) on black: 1/1.0159062 = 0.984343.
TEST(PixelStagesOwn16, HighlightTintAndSmear) {
  Columns16 black(8, 2, [](int32_t) { return uint16_t(0); });
  PixelState t = black.At(2.0f, 0.0f, 1.0f);
  kova::ApplyTrailSmearHighlightTint16(black.ctx, t);
  EXPECT_NEAR(t.R, 1.05f, 1e-5f);
  EXPECT_NEAR(t.G, 1.08f, 1e-5f);
  EXPECT_NEAR(t.B, 1.2f, 1e-5f);

  PixelState m = black.At(2.0f, 0.0f, 1.0f);
  kova::ApplyHighlightSmear16(black.ctx, m);
  EXPECT_NEAR(m.R, 0.984343f, 2e-6f);
  m.fieldRate = 50.0f;  // weaker at 50 fields: s = 0.0136, 1/(1 + 0.994137 × 0.0136) = 0.986660
  m.R = m.G = m.B = 1.0f;
  kova::ApplyHighlightSmear16(black.ctx, m);
  EXPECT_NEAR(m.R, 0.986660f, 2e-6f);
}

// The highlight smear reads exactly the three columns to the right: white (s =
// 0.016, weights w1 = exp(−0.35) s = 0.0112750, w2 = exp(−1.4) s = 0.0039456,
// w3 = exp(−3.15) s = 0.0006856, Σ 0.0159062) over a white source with one
// black column at fx + i: (1 + Σ − w_i)/(1 + Σ) = 0.9889015, 0.9961162,
// 0.9993251 for i = 1, 2, 3; a black column at fx − 1 or fx + 4 changes nothing.
TEST(PixelStagesOwn16, HighlightSmearReadsTheThreeColumnsToTheRight) {
  struct Case {
    int32_t blackColumn;
    float want;
  };
  static int32_t black = 0;
  for (const Case& c : {Case{5, 0.9889015f}, Case{6, 0.9961162f}, Case{7, 0.9993251f}, Case{3, 1.0f},
                        Case{8, 1.0f}}) {
    black = c.blackColumn;
    Columns16 src(12, 2, [](int32_t x) { return uint16_t(x == black ? 0 : 32768); });
    PixelState s = src.At(4.0f, 0.0f, 1.0f);
    kova::ApplyHighlightSmear16(src.ctx, s);
    EXPECT_NEAR(s.R, c.want, 2e-6f) << c.blackColumn;
    EXPECT_NEAR(s.G, c.want, 2e-6f) << c.blackColumn;
  }
}

// Mask stripe ripple, tilt 0 at fx = 0 (stripe = cos 0 = 1), neighbours with
// luma detail e = |L709(nR) − L709(nL)| = 0.5, grey 0.5 (L × 0.4 + 0.6 = 0.8):
// f = 0.8 × q × r × 0.04 × 0.5 + 1 = 1 + 0.016 q r, colour 0.5 f: 60 fields,
// odd row: 0.508; 50 fields (q 0.83): 0.50664; even row (r 0.93): 0.50744;
// both: 0.5061752.
TEST(PixelStagesOwn16, MaskStripeRippleWeakerAtFiftyFieldsAndOnEvenRows) {
  struct Case {
    float fieldRate;
    int32_t py;
    float want;
  };
  Columns16 src(4, 4, [](int32_t) { return uint16_t(0); });
  src.ctx.maskPitch = 3;
  for (const Case& c : {Case{60, 3, 0.508f}, Case{50, 3, 0.50664f}, Case{60, 2, 0.50744f}, Case{50, 2, 0.5061752f}}) {
    PixelState s = src.At(0.0f, 0.0f, 0.5f);
    s.py = c.py;
    s.fieldRate = c.fieldRate;
    s.nR = kova::WorkPixel{1.0f, 0.5f, 0.5f, 0.5f};
    kova::ApplyMaskStripeRipple16(src.ctx, s);
    EXPECT_NEAR(s.R, c.want, 1e-6f) << c.fieldRate << " " << c.py;
    EXPECT_NEAR(s.B, c.want, 1e-6f) << c.fieldRate << " " << c.py;
  }
}

}  // namespace
