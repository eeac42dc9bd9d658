// The render kernel's middle stages on the C++ stand-in, with values worked by
// hand: the connection's bandwidth and ringing, left-edge settling, the signal
// path's rules, gain with beam-current limiting, tie wires, the tube outline, the
// RF stripes, chromatic aberration, circuit bending, the ghost and the ringing.
// Stages run on a pixel sampled by the kernel's own first stages.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "StoredProgramFixture.h"
#include "engine/base/FloatToInt.h"

// clang-format off
namespace kova::middle {
#include "gpu/kernels/KOVA_KernelSupport.h"
#include "gpu/kernels/KOVA_KernelHelpers.h"
#include "gpu/kernels/KOVA_RenderPixel.h"
#include "gpu/kernels/KOVA_RenderGeometry.h"
#include "gpu/kernels/KOVA_RenderDecode.h"
#include "gpu/kernels/KOVA_RenderSignal.h"
#include "gpu/kernels/KOVA_RenderPicture.h"
#include "gpu/kernels/KOVA_RenderBend.h"
#include "gpu/kernels/KOVA_RenderGhost.h"
}  // namespace kova::middle
// clang-format on

namespace kova {
namespace {

using middle::KovaRenderPixel;
using test::TestFrame;

struct RGB {
  float r, g, b;
};

// Every fault off, RGB connection, mirrored edges, quality 3, unit colour controls
// and gain, the picture level at 0.48, time 0.
KOVAGPUParams Block() {
  KOVAGPUParams p{};
  p.fitScale = 1.0f, p.breathingScale = 1.0f;
  p.connType = 4.0f, p.signalType = 1.0f, p.edgeMode = 3.0f, p.quality = 3.0f, p.downsampleScale = 1.0f;
  p.refreshRate = 1.0f;
  p.gainMul = 1.0f, p.sat = 1.0f, p.apl = 0.48f, p.beamGain = 1.0f;
  p.ctR = p.ctG = p.ctB = 1.0f;
  p.red = p.green = p.blue = 1.0f;
  p.tintR = p.tintG = p.tintB = 1.0f;
  return p;
}

void SetRGB(TestFrame& f, uint32_t x, uint32_t y, RGB c) {
  float* px = f.at(x, y);
  px[0] = c.b, px[1] = c.g, px[2] = c.r, px[3] = 1.0f;
}
TestFrame Flat(uint32_t w, uint32_t h, RGB c) {
  TestFrame f(w, h, int(w), 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) SetRGB(f, x, y, c);
  return f;
}
// 16 x 4: columns 0..7 `left`, 8..15 `right`.
TestFrame Step(RGB left, RGB right) {
  TestFrame f = Flat(16, 4, left);
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 8; x < 16; ++x) SetRGB(f, x, y, right);
  return f;
}
// Colour detail in both directions.
TestFrame Picture(uint32_t w, uint32_t h) {
  TestFrame f(w, h, int(w), 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float bar = ((x / 3 + y / 5) % 3 == 0) ? 0.4f : 0.0f;
      SetRGB(f, x, y, {0.1f + 0.5f * float(x) / float(w) + bar, 0.7f - 0.4f * float(y) / float(h), 0.2f + bar});
    }
  return f;
}

// The pixel as the first stages hand it on: position, time, sampling and decoding.
KovaRenderPixel Sampled(const TestFrame& f, const KOVAGPUParams& p, uint32_t x, uint32_t y) {
  const KovaRenderPixel px = middle::crt_render_position(p, x, y, f.w, f.h);
  return middle::crt_render_sample(p, px, f.data.data(), f.pitch, x, y, f.w, f.h);
}
KovaRenderPixel Signal(const TestFrame& f, const KOVAGPUParams& p, uint32_t x, uint32_t y) {
  return middle::crt_render_bandwidth_focus_faults(p, Sampled(f, p, x, y), f.data.data(), f.pitch, x, y, f.w, f.h);
}
KovaRenderPixel Picture(const TestFrame& f, const KOVAGPUParams& p, KovaRenderPixel px, uint32_t x, uint32_t y) {
  return middle::crt_render_noise_camera_picture(p, px, f.data.data(), f.pitch, x, y, f.w, f.h);
}
KovaRenderPixel BendGhostRinging(const TestFrame& f, const KOVAGPUParams& p, KovaRenderPixel px) {
  return middle::crt_render_bend_ghost_ringing(p, px, f.data.data(), f.pitch, 0, 0, f.w, f.h);
}
KovaRenderPixel WithColour(KovaRenderPixel px, RGB c) {
  px.col = middle::float4{c.r, c.g, c.b, 1.0f};
  return px;
}

void ExpectRGB(middle::float4 got, RGB want, float tol, const std::string& what) {
  EXPECT_NEAR(got.x, want.r, tol) << what;
  EXPECT_NEAR(got.y, want.g, tol) << what;
  EXPECT_NEAR(got.z, want.b, tol) << what;
}
bool SameRGB(middle::float4 a, middle::float4 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// ---- connection strengths

// A flat frame: the side reads equal the pixel, so the blend and the luma ratio
// give it back, and the ringing terms are all zero.
TEST(RenderKernelConnection, FlatFrameTakesNoBandwidthOrRinging) {
  const TestFrame flat = Flat(16, 4, {0.7f, 0.3f, 0.15f});
  const KOVAGPUParams p = Block();
  const KovaRenderPixel px = Sampled(flat, p, 6, 2);
  for (int cls = 0; cls < 4; ++cls) {
    const middle::float4 blurred =
        middle::crt_bandwidth_blur(px, flat.data.data(), flat.pitch, flat.w, flat.h, px.col, px.fx, px.fy,
                                   middle::crt_connection_bandwidth_taps(cls), p.edgeMode);
    ExpectRGB(blurred, {0.7f, 0.3f, 0.15f}, 1e-6f, "bandwidth, class " + std::to_string(cls));
    const middle::float4 rung = middle::crt_connection_ring(flat.data.data(), flat.pitch, flat.w, flat.h, px,
                                                            middle::crt_connection_ringing(cls), p.edgeMode);
    ExpectRGB(rung, {0.7f, 0.3f, 0.15f}, 1e-6f, "ringing, class " + std::to_string(cls));
  }
}

// Red (0.8, 0.2, 0.2) to blue (0.2, 0.2, 0.8) at column 8, the pixel at 8 (blue).
// RF reads 2.5 px out (left fully red), m = 0.7: c = 0.3 B + 0.7 (A + B) / 2 =
// (0.47, 0.2, 0.53), Luma601 0.3384; Y0 = 0.2684, Yblur = 0.6 Y0 + 0.2 (0.3416 +
// 0.2684) = 0.28304, ratio (0.85 Y0 + 0.15 Yblur) / 0.3384 = 0.771485: (0.362601,
// 0.176879, 0.521792). The others by the same working (m 0.448, 0.224, 0.084;
// S-Video and RGB read between columns 7 and 8): the chroma smears less as the
// connection improves.
TEST(RenderKernelConnection, StepEdgeSmearsByTheConnection) {
  const TestFrame step = Step({0.8f, 0.2f, 0.2f}, {0.2f, 0.2f, 0.8f});
  const struct {
    float connType, taps;
    RGB want;
  } cases[] = {{1.0f, 2.5f, {0.362601f, 0.176879f, 0.521792f}},
               {2.0f, 1.6f, {0.309845f, 0.185314f, 0.616726f}},
               {3.0f, 0.8f, {0.247122f, 0.194768f, 0.726718f}},
               {4.0f, 0.3f, {0.207253f, 0.199704f, 0.791266f}}};
  KOVAGPUParams p = Block();
  const KovaRenderPixel px = Sampled(step, p, 8, 1);
  ASSERT_EQ(px.col.z, 0.8f);
  for (const auto& c : cases) {
    const float taps = middle::crt_connection_bandwidth_taps(middle::crt_connection_class(c.connType));
    EXPECT_EQ(taps, c.taps);
    ExpectRGB(middle::crt_bandwidth_blur(px, step.data.data(), step.pitch, step.w, step.h, px.col, px.fx, px.fy, taps,
                                         p.edgeMode),
              c.want, 2e-6f, "connection " + std::to_string(c.connType));
  }
}

// Grey 0.2 | 0.8, the pixel at 8 (0.8): ring = -k (0.5 - 0.8) + 0.35 k (0.5 - 0.8)
// = 0.195 k, so RF 0.8351, composite 0.8234, S-Video 0.8117, RGB 0.804875.
TEST(RenderKernelConnection, StepEdgeRingsByTheConnection) {
  const TestFrame step = Step({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f});
  const KOVAGPUParams p = Block();
  const KovaRenderPixel px = Sampled(step, p, 8, 1);
  const struct {
    float connType, want;
  } cases[] = {{1.0f, 0.8351f}, {2.0f, 0.8234f}, {3.0f, 0.8117f}, {4.0f, 0.804875f}};
  for (const auto& c : cases) {
    const float k = middle::crt_connection_ringing(middle::crt_connection_class(c.connType));
    ExpectRGB(middle::crt_connection_ring(step.data.data(), step.pitch, step.w, step.h, px, k, p.edgeMode),
              {c.want, c.want, c.want}, 2e-6f, "connection " + std::to_string(c.connType));
  }
}

// Settling at column fraction e: s = smoothstep(e / 0.03), gain 0.88 + 0.12 s, red
// + 0.02 (1 - s), blue - 0.01 (1 - s). Grey 0.5 at e = 0: (0.46, 0.44, 0.43); at
// e = 0.015 (s 0.5): gain 0.94, (0.48, 0.47, 0.465). In the whole stage on a flat
// grey 200 wide, only columns 0..5 (x / 200 < 0.03) change.
TEST(RenderKernelSignal, LeftEdgeSettlingTouchesOnlyTheFirstThreePercent) {
  const middle::float4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  ExpectRGB(middle::crt_left_edge_settling(grey, 0.0f), {0.46f, 0.44f, 0.43f}, 1e-6f, "e = 0");
  ExpectRGB(middle::crt_left_edge_settling(grey, 0.015f), {0.48f, 0.47f, 0.465f}, 1e-6f, "e = 0.015");
  const TestFrame flat = Flat(200, 4, {0.5f, 0.5f, 0.5f});
  const KOVAGPUParams p = Block();
  for (uint32_t x = 0; x < 200; ++x) {
    const middle::float4 c = Signal(flat, p, x, 2).col;
    if (x < 6)
      EXPECT_LT(c.y, 0.4999f) << "column " << x;
    else
      ExpectRGB(c, {0.5f, 0.5f, 0.5f}, 2e-6f, "column " + std::to_string(x));
  }
}

// ---- signal-path rules

TEST(RenderKernelSignal, CompositePictureNeverTakesTheDefocusBlur) {
  const TestFrame src = Picture(40, 30);
  for (float conn : {2.0f, 3.0f}) {
    KOVAGPUParams sharp = Block();
    sharp.connType = conn;
    KOVAGPUParams blurred = sharp;
    blurred.dynamicFocus = 100.0f, blurred.astigmatism = 50.0f;
    int differs = 0;
    for (uint32_t y = 0; y < 30; y += 3)
      for (uint32_t x = 0; x < 40; x += 3) {
        const KovaRenderPixel a = Signal(src, sharp, x, y), b = Signal(src, blurred, x, y);
        differs += !SameRGB(a.col, b.col);
        // The blur radius is worked out on both paths: 4 (radSq - 0.1) where positive.
        EXPECT_NEAR(b.focusLoss, std::fmax(0.0f, 4.0f * (a.radSq - 0.1f)), 1e-5f);
      }
    if (conn == 2.0f) {
      EXPECT_EQ(differs, 0) << "composite";
    }
    if (conn == 3.0f) {
      EXPECT_GT(differs, 50) << "S-Video";
    }
  }
}

// RF noise on a grey pixel, rfStrength 0. A connection of exactly 1 draws at the
// 15 % minimum, Y + 0.06 n with n = hash31(x, y, 0) - 0.5 (the chroma twist keeps
// luma); 1.2 is RF by class (bandwidth taps 2.5) but draws at 0 and changes nothing.
TEST(RenderKernelSignal, RfNoiseMinimumOnlyForAnExactRfConnection) {
  EXPECT_EQ(middle::crt_connection_bandwidth_taps(middle::crt_connection_class(1.2f)), 2.5f);
  KOVAGPUParams p = Block();
  p.rfEnabled = 1.0f;
  const middle::float4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  float largest = 0.0f;
  for (uint32_t x = 0; x < 8; ++x) {
    const float n = middle::hash31(float(x), 7.0f, 0.0f) - 0.5f;
    p.connType = 1.2f;
    ExpectRGB(middle::crt_rf_noise(p, grey, x, 7, 0.0f), {0.5f, 0.5f, 0.5f}, 0.0f, "1.2");
    p.connType = 1.0f;
    const middle::float4 c = middle::crt_rf_noise(p, grey, x, 7, 0.0f);
    EXPECT_NEAR(middle::crt_luma601(c), 0.5f + 0.06f * n, 2e-4f) << x;
    largest = std::fmax(largest, std::fabs(0.06f * n));
  }
  EXPECT_GT(largest, 0.01f);
}

TEST(RenderKernelSignal, ChromaDelayBelowOneHundredthChangesNothing) {
  const TestFrame src = Picture(40, 30);
  KOVAGPUParams p = Block();
  const KovaRenderPixel px = Sampled(src, p, 13, 11);
  const middle::float4 base = middle::crt_chroma_filter(p, px, src.data.data(), src.pitch, 11, src.w, src.h);
  p.ycDelay = 0.005f;
  EXPECT_TRUE(SameRGB(middle::crt_chroma_filter(p, px, src.data.data(), src.pitch, 11, src.w, src.h), base));
  p.ycDelay = 2.0f;
  EXPECT_FALSE(SameRGB(middle::crt_chroma_filter(p, px, src.data.data(), src.pitch, 11, src.w, src.h), base));
}

// A flat (0.6, 0.4, 0.2): Y 0.437, I 0.1834, Q -0.0198. The bleed blends toward
// equal neighbours and the rainbow sees no detail; quality 1 leaves I 0.15589 and
// Q -0.01386: R = 0.437 + 0.956 I + 0.621 Q = 0.577424, G = 0.403565, B = 0.240982.
// Quality 3 and 2 average equal neighbours and keep the colour, as far as the two
// rounded matrices give it back: (0.6000346, 0.3999258, 0.2004402).
TEST(RenderKernelSignal, CombQualityOneScalesIAndQ) {
  const TestFrame flat = Flat(16, 8, {0.6f, 0.4f, 0.2f});
  for (int quality = 1; quality <= 3; ++quality) {
    KOVAGPUParams p = Block();
    p.quality = float(quality), p.colorBleed = 40.0f;
    const KovaRenderPixel px = Sampled(flat, p, 7, 3);
    const RGB want = quality == 1 ? RGB{0.577424f, 0.403565f, 0.240982f} : RGB{0.6000346f, 0.3999258f, 0.2004402f};
    ExpectRGB(middle::crt_chroma_filter(p, px, flat.data.data(), flat.pitch, 3, flat.w, flat.h), want, 2e-6f,
              "quality " + std::to_string(quality));
  }
}

// ---- the RF stripes and chromatic aberration

// rfAngle 0 at tBase 0: u = nx; nx = 0.25, rfFreq 1: stripe = 0.7 sin(pi / 2) +
// 0.3 sin(0.85 pi) = 0.7 + 0.3 x 0.453990 = 0.836197; nRF = 0.14 x 0.836197 =
// 0.117068 (PAL x 0.83 = 0.097166). With noise 0 the offset reaches the picture
// unclamped: 0.95 + 0.117068.
TEST(RenderKernelPicture, RfStripesReachThePictureUnclamped) {
  KOVAGPUParams p = Block();
  p.rfEnabled = 1.0f, p.rfStrength = 100.0f, p.rfFreq = 1.0f;
  const float nRF = middle::crt_rf_stripes(p, 0.25f, 0.6f, 0.0f, 0);
  EXPECT_NEAR(nRF, 0.117068f, 1e-6f);
  EXPECT_NEAR(middle::crt_rf_stripes(p, 0.25f, 0.6f, 0.0f, 1), 0.097166f, 1e-6f);
  KovaRenderPixel px = middle::crt_render_pixel_zero();
  px.col = middle::float4{0.95f, 0.5f, 0.1f, 1.0f};
  px.nRF = nRF;
  ExpectRGB(middle::crt_signal_noise(p, px, 4, 4), {0.95f + nRF, 0.5f + nRF, 0.1f + nRF}, 1e-7f, "stripes");
  p.rfStrength = 0.0f;
  EXPECT_EQ(middle::crt_rf_stripes(p, 0.25f, 0.6f, 0.0f, 0), 0.0f);
}

TEST(RenderKernelPicture, ChromaticAberrationBelowTheThresholdChangesNothing) {
  const TestFrame src = Picture(40, 30);
  KOVAGPUParams p = Block();
  const KovaRenderPixel px = Signal(src, p, 30, 20);
  const middle::float4 base = Picture(src, p, px, 30, 20).col;
  p.chromAberr = 0.00005f;
  EXPECT_TRUE(SameRGB(Picture(src, p, px, 30, 20).col, base));
  p.chromAberr = 2.0f;
  EXPECT_FALSE(SameRGB(Picture(src, p, px, 30, 20).col, base));
}

// ---- gain

// Grey g (L = g), no signal loss: err = 0.48 - (0.9 apl + 0.1 g), agc = 1 + 0.08 err.
// apl 0.48: g 0.2 -> 1.00224 (0.200448), g 0.48 -> 1 exactly, g 0.9 -> 0.99664
// (0.896976). apl 0: g 0.2 -> 1.0368 (0.20736), 0.48 -> 1.034560 (0.496589), 0.9 ->
// 1.0312 (0.92808). Limiting 50 %: knee 0.6; g 0.9: e = 0.75, the channels x (0.6 +
// 0.4 x 0.75 / 1.75) / 0.9 = 0.857143, agc x (1 - 0.6 x apl x 0.5): apl 0.48 ->
// 0.9 x 0.857143 x 0.99664 x 0.856 = 0.658124, apl 0 -> 0.795497. Below the knee
// nothing changes.
TEST(RenderKernelPicture, AutomaticGainAndBeamCurrentLimiting) {
  const struct {
    float grey, apl, limit, want;
  } cases[] = {
      {0.2f, 0.48f, 0.0f, 0.200448f},  {0.48f, 0.48f, 0.0f, 0.48f},     {0.9f, 0.48f, 0.0f, 0.896976f},
      {0.2f, 0.0f, 0.0f, 0.20736f},    {0.48f, 0.0f, 0.0f, 0.496589f},  {0.9f, 0.0f, 0.0f, 0.92808f},
      {0.2f, 0.48f, 50.0f, 0.200448f}, {0.9f, 0.48f, 50.0f, 0.658124f}, {0.2f, 0.0f, 50.0f, 0.20736f},
      {0.9f, 0.0f, 50.0f, 0.795497f},  {0.0f, 0.0f, 50.0f, 0.0f},
  };
  for (const auto& c : cases) {
    KOVAGPUParams p = Block();
    p.apl = c.apl, p.beamCurrentLimit = c.limit;
    const middle::float4 got = middle::crt_gain_control(p, middle::float4{c.grey, c.grey, c.grey, 1.0f});
    ExpectRGB(got, {c.want, c.want, c.want}, 2e-6f,
              "grey " + std::to_string(c.grey) + " apl " + std::to_string(c.apl) + " limit " + std::to_string(c.limit));
  }
}

// The gain's bounds, reached by channels far outside 0..1 (colour controls can make
// them so) and read back through a small gainMul. Grey 40, apl 0: err = 0.48 - 4,
// agc 1 + 0.08 err = 0.7184 is held at 0.88: 40 x 0.01 x 0.88 = 0.352. Grey -40:
// err 4.48, 1.3584 held at 1.12: 0.448. Signal loss 50 (b = 0.5): the slope is
// min(0.35, 0.24) and the bounds 0.77 and 1.295: 0.308 and 0.518.
TEST(RenderKernelPicture, AutomaticGainBoundsFollowTheSignalLoss) {
  const struct {
    float grey, gain, signalLoss, want;
  } cases[] = {{40.0f, 0.01f, 0.0f, 0.352f},
               {-40.0f, -0.01f, 0.0f, 0.448f},
               {40.0f, 0.01f, 50.0f, 0.308f},
               {-40.0f, -0.01f, 50.0f, 0.518f}};
  for (const auto& c : cases) {
    KOVAGPUParams p = Block();
    p.apl = 0.0f, p.gainMul = c.gain, p.signalLoss = c.signalLoss;
    const middle::float4 got = middle::crt_gain_control(p, middle::float4{c.grey, c.grey, c.grey, 1.0f});
    EXPECT_NEAR(got.y, c.want, 2e-6f) << c.grey << " " << c.signalLoss;
  }
}

// ---- tie wires and the outline

// 600 lines: a wire covers a row fully only at its centre, sv = 0.5 (row 300),
// 0.5 +- 1/6 (rows 200, 400) for count 2 and more, 0.5 +- 1/4 (150, 450) for count 3;
// each fades out over 6 rows.
TEST(RenderKernelPicture, TieWireCountsDrawTheirLines) {
  const struct {
    int count;
    std::vector<int> rows;
  } cases[] = {{1, {300}}, {2, {200, 300, 400}}, {3, {150, 200, 300, 400, 450}}};
  for (const auto& c : cases) {
    std::vector<int> full;
    int touched = 0;
    for (int row = 0; row < 600; ++row) {
      const float a = middle::crt_tie_wire_cover(float(row) / 600.0f, c.count, 600);
      if (a >= 0.99999f) full.push_back(row);
      touched += a > 0.01f;
    }
    EXPECT_EQ(full, c.rows) << "count " << c.count;
    EXPECT_EQ(touched, 11 * int(c.rows.size())) << "count " << c.count;
  }
}

// Grey 0.48 at the middle row of a 600-line frame, wire darkness 20 %: mask types 2
// and 3 multiply by 1 - 0.2 x 3 x 1 = 0.4, then the gain (apl 0.48, L 0.192) by
// 1 + 0.08 x 0.0288: 0.192442. Mask type 1 keeps 0.48.
TEST(RenderKernelPicture, TieWiresOnlyOnGrillesAndSlotMasks) {
  const TestFrame grey = Flat(4, 600, {0.48f, 0.48f, 0.48f});
  const struct { float maskType, want; } cases[] = {{1.0f, 0.48f}, {2.0f, 0.192442f}, {3.0f, 0.192442f}};
  for (const auto& c : cases) {
    KOVAGPUParams p = Block();
    p.maskType = c.maskType, p.tieWireCount = 2.0f, p.tieWireDark = 20.0f;
    const KovaRenderPixel px = WithColour(Sampled(grey, p, 2, 300), {0.48f, 0.48f, 0.48f});
    ASSERT_EQ(px.sv, 0.5f);
    ExpectRGB(Picture(grey, p, px, 2, 300).col, {c.want, c.want, c.want}, 2e-6f,
              "mask type " + std::to_string(c.maskType));
  }
}

// 64 rows: origNY = y / 32 - 1. A horizontal cylinder (exactly 2) blacks the rows
// with |origNY| > 1 / 1.2, rows 0..5 and 59..63; shapes 1, 4 and 2.9 black nothing.
TEST(RenderKernelPicture, TubeOutlineOfAHorizontalCylinder) {
  for (float shape : {1.0f, 2.0f, 2.9f, 4.0f}) {
    KOVAGPUParams p = Block();
    p.tubeShape = shape;
    std::vector<int> black;
    for (int y = 0; y < 64; ++y)
      if (middle::crt_tube_outline(p, 0.9f, float(y) / 32.0f - 1.0f).x == 0.0f) black.push_back(y);
    const std::vector<int> want =
        shape == 2.0f ? std::vector<int>{0, 1, 2, 3, 4, 5, 59, 60, 61, 62, 63} : std::vector<int>{};
    EXPECT_EQ(black, want) << "shape " << shape;
  }
  // The stage hands the mask on and blacks the pixel.
  const TestFrame grey = Flat(8, 64, {0.48f, 0.48f, 0.48f});
  KOVAGPUParams p = Block();
  p.tubeShape = 2.0f;
  const KovaRenderPixel out = Picture(grey, p, Sampled(grey, p, 3, 2), 3, 2);
  EXPECT_EQ(out.hardTubeMask, 0.0f);
  ExpectRGB(out.col, {0.0f, 0.0f, 0.0f}, 0.0f, "outside");
}

// ---- circuit bending

// The bend pattern's n from the low bytes of i XOR j and i AND j: (0, 0) 0; (5, 3)
// 0.5 (6 + 1) / 255; (-1, 0) 0.5 x 255 / 255; (300, 44): XOR 256 -> 0, AND 44.
TEST(RenderKernelBend, PatternOfSignedCells) {
  EXPECT_EQ(middle::crt_bend_pattern(0, 0), 0.0f);
  EXPECT_NEAR(middle::crt_bend_pattern(5, 3), 3.5f / 255.0f, 1e-7f);
  EXPECT_NEAR(middle::crt_bend_pattern(-1, 0), 0.5f, 1e-7f);
  EXPECT_NEAR(middle::crt_bend_pattern(300, 44), 22.0f / 255.0f, 1e-7f);
}

// One row per mode, at fx = fy = 0 and tBase 0 on a flat (0.2, 0.5, 0.8) source.
//   Invert A 0.25: 0.75 c + 0.25 (1 - c).
//   Solarize A 0.5, t 0.5: red 0.7 -> 0.3 blended half: 0.5.
//   Sync Mash A 1, S 0: l 0.4, h -0.1, k 0.35; toward |0.2 - 0.1|, |0.5 + 0.1|, |0.8 - 0.2|.
//   Feedback decay 0: unchanged; decay 1, A 0: the source; A 0.6: its channels turned.
//   Luma Fold A 0, scale 1: x 1.2, 0.9 -> 1.08 folds to 0.92.
//   Chroma Warp A 0.5: Y 0.4555, U -0.174906, V 0.214427 turned by 5 Y = 2.2775 rad.
//   Digital Trash A 1 at cell (0, 0): hash31(0, 0, 1..3), worked in single precision.
//   Analog Shred A 0.2: |(c - 0.5) x 2|.
//   Texture 20 % at cell (0, 0): n = 0, every channel - 0.1.
TEST(RenderKernelBend, EachModeOnFixedColours) {
  const TestFrame src = Flat(16, 16, {0.2f, 0.5f, 0.8f});
  const struct {
    const char* what;
    float mode, amount, decay, texture;
    RGB in, want;
  } cases[] = {
      {"invert", 2, 25, 0, 0, {0.7f, 0.4f, 0.1f}, {0.6f, 0.45f, 0.3f}},
      {"solarize", 3, 50, 0, 0, {0.7f, 0.4f, 0.1f}, {0.5f, 0.4f, 0.1f}},
      {"sync mash", 4, 100, 0, 0, {0.7f, 0.4f, 0.1f}, {0.49f, 0.47f, 0.275f}},
      {"feedback, no decay", 5, 60, 0, 0, {0.7f, 0.4f, 0.1f}, {0.7f, 0.4f, 0.1f}},
      {"feedback", 5, 0, 100, 0, {0.7f, 0.4f, 0.1f}, {0.2f, 0.5f, 0.8f}},
      {"feedback, turned", 5, 60, 100, 0, {0.7f, 0.4f, 0.1f}, {0.5f, 0.8f, 0.2f}},
      {"luma fold", 6, 0, 0, 0, {0.9f, 0.4f, 0.1f}, {0.92f, 0.48f, 0.12f}},
      {"chroma warp", 7, 50, 0, 0, {0.7f, 0.4f, 0.1f}, {0.145134f, 0.633231f, 0.354914f}},
      {"digital trash", 8, 100, 0, 0, {0.7f, 0.4f, 0.1f}, {0.5679474f, 0.4917450f, 0.3297729f}},
      {"analog shred", 9, 20, 0, 0, {0.7f, 0.4f, 0.1f}, {0.4f, 0.2f, 0.8f}},
      {"texture", 2, 0, 0, 20, {0.7f, 0.4f, 0.1f}, {0.6f, 0.3f, 0.0f}},
  };
  for (const auto& c : cases) {
    KOVAGPUParams p = Block();
    p.bendMode = c.mode, p.bendAmount = c.amount, p.bendDecay = c.decay, p.bendTexture = c.texture;
    p.bendScale = 1.0f;
    KovaRenderPixel px = WithColour(Sampled(src, p, 0, 0), c.in);
    px.fx = 0.0f, px.fy = 0.0f;
    ExpectRGB(BendGhostRinging(src, p, px).col, c.want, 2e-6f, c.what);
  }
}

// ---- the ghost

// The right column (x 13..15) is (0.8, 0.5, 0.2), the rest black; on the direct road
// with no focus loss and drive 1, sigma 0 becomes 0.5 and the ghost is the edge
// colour raised to 1.15: (0.773666, 0.450625, 0.157103), blended in at 50 %.
TEST(RenderKernelGhost, OffsetBeyondTheRightEdge) {
  TestFrame src = Flat(16, 8, {0.0f, 0.0f, 0.0f});
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 13; x < 16; ++x) SetRGB(src, x, y, {0.8f, 0.5f, 0.2f});
  KOVAGPUParams p = Block();
  p.ghostEnabled = 1.0f, p.ghostStrength = 50.0f;
  const KovaRenderPixel px = WithColour(Sampled(src, p, 15, 4), {0.4f, 0.4f, 0.4f});
  p.ghostOffX = 20.0f;
  ExpectRGB(BendGhostRinging(src, p, px).col, {0.4f, 0.4f, 0.4f}, 0.0f, "20 px beyond");
  p.ghostOffX = 5.0f;
  ExpectRGB(BendGhostRinging(src, p, px).col,
            {0.5f * 0.4f + 0.5f * 0.773666f, 0.5f * 0.4f + 0.5f * 0.450625f, 0.5f * 0.4f + 0.5f * 0.157103f}, 2e-6f,
            "5 px beyond");
}

// A saturated blue through the composite road decodes outside 0..1, and the ghost
// takes it into the blend as it is (strength 100 %: the ghost alone).
TEST(RenderKernelGhost, CompositeGhostCarriesValuesOutsideTheRange) {
  const TestFrame blue = Flat(64, 8, {0.0f, 0.0f, 1.0f});
  KOVAGPUParams p = Block();
  p.connType = 2.0f, p.ghostEnabled = 1.0f, p.ghostStrength = 100.0f, p.ghostOffX = 3.0f;
  const KovaRenderPixel px = Sampled(blue, p, 20, 4);
  ASSERT_TRUE(px.useNTSC);
  const middle::float4 yiq = middle::crt_composite_decode(blue.data.data(), blue.pitch, blue.w, blue.h, px.fx + 3.0f,
                                                          px.fy, 0.0f, 0, 3, 1, p.edgeMode);
  const middle::float4 want = middle::crt_yiq_to_rgb(yiq);
  const middle::float4 got = middle::crt_ghost(p, px, blue.data.data(), blue.pitch, blue.w, blue.h, 1.0f);
  ExpectRGB(got, {want.x, want.y, want.z}, 0.0f, "composite ghost");
  EXPECT_TRUE(got.x < 0.0f || got.y < 0.0f || got.z > 1.0f) << got.x << " " << got.y << " " << got.z;
}

// ---- ringing

// Grey 0.2 | 0.8 at column 8: col + 0.18 r (2 col - L1 - R1) - 0.06 r (2 col - L2 -
// R2). Column 6: 0.2 + 0.036 r; 7: 0.2 - 0.072 r; 8: 0.8 + 0.072 r; 9: 0.8 - 0.036 r.
TEST(RenderKernelRinging, StepFollowsTheTwoTerms) {
  const TestFrame step = Step({0.2f, 0.2f, 0.2f}, {0.8f, 0.8f, 0.8f});
  for (float ringing : {50.0f, 100.0f}) {
    KOVAGPUParams p = Block();
    p.ringing = ringing;
    const float r = ringing / 100.0f;
    const struct {
      uint32_t x;
      float want;
    } cases[] = {
        {5, 0.2f}, {6, 0.2f + 0.036f * r}, {7, 0.2f - 0.072f * r}, {8, 0.8f + 0.072f * r}, {9, 0.8f - 0.036f * r},
        {10, 0.8f}};
    for (const auto& c : cases) {
      const KovaRenderPixel px = Sampled(step, p, c.x, 1);
      ExpectRGB(BendGhostRinging(step, p, px).col, {c.want, c.want, c.want}, 2e-6f,
                "ringing " + std::to_string(ringing) + " column " + std::to_string(c.x));
    }
  }
}

}  // namespace
}  // namespace kova
