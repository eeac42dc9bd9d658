// The stages after the gammas: chroma delay and comb, signal noise, tie wires,
// refresh flicker and gain, and the glow, each on a hand-made pixel.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/base/SamplerState.h"

namespace noise_glow_test {
namespace {

using kova::Kernel8;
using kova::PixelState;
using kova::WorkPixel;

PixelState Pixel(float r, float g, float b) {
  PixelState s = kova::test::DefaultPixelState();
  s.R = r;
  s.G = g;
  s.B = b;
  s.px = 37;
  s.py = 5;
  s.fx = 37.0f;
  s.fy = 5.0f;
  s.fieldRate = 60.0f;
  s.nL = s.nR = s.nU = s.nD = WorkPixel{1.0f, r, g, b};
  return s;
}

kova::KOVARenderContext CombContext(int32_t quality) {
  kova::KOVARenderContext ctx{};
  ctx.width = 100;
  ctx.height = 10;
  ctx.quality = quality;
  ctx.colorBleed = 0.0;
  ctx.combQuality = 50.0;
  return ctx;
}

// Colour (0.6, 0.4, 0.2), neighbours alike: Y = 0.437, I = 0.1834, Q = −0.0198.
// With bleed 0, I2 = 0.3·I + 0.7·I = I (Q likewise); equal neighbours give no
// cross-colour. Low: (Y, 0.85 I, 0.7 Q) = (Y, 0.15589, −0.01386) →
// R = 0.437 + 0.956·0.15589 + 0.621·(−0.01386) = 0.577424, G = 0.403565,
// B = 0.240982. Medium (and High) keep I and Q: the YIQ round trip gives
// (0.600035, 0.399926, 0.200440).
TEST(ChromaComb, LowQualityDesaturatesEvenWithoutBleed) {
  struct Case {
    int32_t quality;
    float r, g, b;
  } cases[] = {{1, 0.577424f, 0.403565f, 0.240982f},
               {0, 0.577424f, 0.403565f, 0.240982f},
               {2, 0.600035f, 0.399926f, 0.200440f},
               {3, 0.600035f, 0.399926f, 0.200440f}};
  for (const Case& c : cases) {
    PixelState s = Pixel(0.6f, 0.4f, 0.2f);
    kova::ApplyChromaDelayComb<Kernel8>(CombContext(c.quality), s);
    EXPECT_NEAR(s.R, c.r, 2e-6f) << c.quality;
    EXPECT_NEAR(s.G, c.g, 2e-6f) << c.quality;
    EXPECT_NEAR(s.B, c.b, 2e-6f) << c.quality;
  }
}

// Source: blue left of column 50, red from 50 on. A grey pixel at fx 49.995:
// a delay of 0.009 px is ignored (the chroma of the grey colour: stays grey)
// although the delayed sample would already be red; 0.011 takes red chroma
// from the source, -2 takes blue chroma from the left.
TEST(ChromaComb, ChromaDelayBelowAHundredthPixelIsIgnored) {
  kova_test::TestImage src(100, 10, 400);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 100; ++x)
      src.SetPixel<uint8_t>(x, y, 255, x >= 50 ? 255 : 0, 0, x >= 50 ? 0 : 255);
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::SetSamplerSubtractOrigin(false);
  kova::KOVARenderContext ctx = CombContext(2);
  ctx.srcWorld = &src.world;
  auto run = [&](double delay, float fx) {
    ctx.ycDelay = delay;
    PixelState s = Pixel(0.5f, 0.5f, 0.5f);
    s.fx = fx;
    s.fy = 5.0f;
    kova::ApplyChromaDelayComb<Kernel8>(ctx, s);
    return s;
  };
  for (double delay : {0.009, -0.009, 0.0}) {
    const PixelState s = run(delay, 49.995f);
    EXPECT_NEAR(s.R, s.G, 1e-6f) << delay;
    EXPECT_NEAR(s.B, s.G, 1e-6f) << delay;
  }
  const PixelState red = run(0.011, 49.995f);
  EXPECT_GT(red.R, red.B + 0.1f);
  const PixelState blue = run(-2.0, 50.0f);
  EXPECT_GT(blue.B, blue.R + 0.1f);
}

// k = 0 leaves only the flicker and RF-pattern lifts: + 0.05 + 0.02, clamped.
TEST(SignalNoise, WithoutNoiseOnlyTheFlickerAndRfPatternLift) {
  kova::KOVARenderContext ctx{};
  ctx.width = 100;
  PixelState s = Pixel(0.2f, 0.5f, 0.97f);
  s.noiseFlicker = 0.05f;
  s.rfPattern = 0.02f;
  kova::AddSignalNoise<Kernel8>(ctx, s, 0.0f, kova::kSignalNoiseHashes8);
  EXPECT_NEAR(s.R, 0.27f, 1e-6f);
  EXPECT_NEAR(s.G, 0.57f, 1e-6f);
  EXPECT_EQ(s.B, 1.0f);
}

kova::KOVARenderContext WireContext(int32_t count) {
  kova::KOVARenderContext ctx{};
  ctx.height = 600;  // th = 6/600 = 0.01 of the height
  ctx.maskType = 2;
  ctx.tieWireCount = count;
  ctx.tieWireDark = 8.0;
  ctx.beamGain = 1.0;
  return ctx;
}

// At a wire centre a = 1: m = 1 − (1·0.2 + 0.8)·3·0.08 = 0.76. Rows of a
// 600-row picture: centre 300; ±1/4 → 450, 150; ±0.1666 → 399.96, 200.04;
// 3 rows off a wire (half of th) m = 1 − 0.24·0.5 = 0.88.
TEST(TieWires, SitAtTheCentreSixthsAndQuarters) {
  struct Case {
    int32_t count;
    float fy, m;
  } cases[] = {
      {1, 300.0f, 0.76f}, {1, 450.0f, 1.0f},   {1, 303.0f, 0.88f},  {2, 399.96f, 0.76f}, {2, 200.04f, 0.76f},
      {2, 300.0f, 1.0f},  {3, 300.0f, 0.76f},  {3, 450.0f, 0.76f},  {3, 150.0f, 0.76f},  {3, 400.0f, 1.0f},
      {3, 375.0f, 1.0f},  {0, 300.0f, 1.0f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(kova::TieWireFactor(WireContext(c.count), c.fy), c.m, 1e-4f) << c.count << " " << c.fy;
}

TEST(TieWires, OnlyWithTheApertureGrille) {
  for (int32_t mask : {1, 2, 3}) {
    kova::KOVARenderContext ctx = WireContext(3);
    ctx.maskType = mask;
    PixelState s = Pixel(0.5f, 0.5f, 0.5f);
    s.fy = 300.0f;
    kova::ApplyTieWires(ctx, s);
    EXPECT_NEAR(s.G, mask == 2 ? 0.38f : 0.5f, 1e-6f) << mask;
  }
}

// gainMul 1.5, refreshFlicker 1, tBase 0: m = 1.5 × (sin 0 · 0.02 + 1) × 1 —
// no clamp, channels may leave 0..1. Without the shutter-flicker factor the
// camera's flicker setting does nothing.
TEST(RefreshFlickerGain, ScalesWithoutClampAndTheShutterFlickerIsOptional) {
  kova::KOVARenderContext ctx{};
  ctx.gainMul = 1.5;
  ctx.refreshFlicker = 1.0;
  ctx.shutterEnabled = true;
  ctx.shutterFlicker = 100.0;
  PixelState s = Pixel(0.8f, 0.4f, 0.0f);
  kova::ApplyRefreshFlickerGain<Kernel8>(ctx, s, /*withShutterFlicker=*/false);
  EXPECT_FLOAT_EQ(s.R, 1.2f);
  EXPECT_FLOAT_EQ(s.G, 0.6f);
  // With it: fl × (H(0, 99, 1) × 1 + 0.5).
  PixelState f = Pixel(0.8f, 0.4f, 0.0f);
  kova::ApplyRefreshFlickerGain<Kernel8>(ctx, f, /*withShutterFlicker=*/true);
  EXPECT_FLOAT_EQ(f.G, 0.4f * 1.5f * (kova::HashNoise(0, 99, 1) + 0.5f));
}

// curvature 40: k = 0.032 (below the 0.08 cap). Grey 0.5 (L709 0.5):
// f = 1 − tubeR^2.2 · 0.032 · (0.5·0.1 + 0.9) = 1 − 0.0304 tubeR^2.2, tubeR
// capped at 1; the centre keeps its colour, channels above 1 are clamped.
TEST(CurvatureShading, DarkensTowardsTheTubeEdge) {
  kova::KOVARenderContext ctx{};
  ctx.curvature = -40.0;
  struct Case {
    float tubeR, f;
  } cases[] = {{0.0f, 1.0f}, {1.0f, 0.9696f}, {1.5f, 0.9696f}, {0.5f, 1.0f - 0.0304f * 0.217638f}};
  for (const Case& c : cases) {
    PixelState s = Pixel(0.5f, 0.5f, 0.5f);
    s.tubeR = c.tubeR;
    kova::ApplyCurvatureShading(ctx, s);
    EXPECT_NEAR(s.R, 0.5f * c.f, 1e-6f) << c.tubeR;
  }
  PixelState bright = Pixel(1.5f, 0.5f, 0.5f);
  kova::ApplyCurvatureShading(ctx, bright);
  EXPECT_EQ(bright.R, 1.0f);
}

struct GlowSource {
  kova_test::TestImage image{64, 64, 256};
  GlowSource() {
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        image.SetPixel<uint8_t>(x, y, 255, uint8_t((x * 37 + y * 91) & 255), uint8_t((x * 11) & 255),
                                uint8_t((y * 23 + 40) & 255));
  }
};

TEST(Glow, ZeroChangesNothingAndGlowOnlyAddsLight) {
  GlowSource src;
  kova::SetSamplerEdgeMode(kova::kEdgeOpaqueBlack);
  kova::SetSamplerSubtractOrigin(false);
  kova::KOVARenderContext ctx{};
  ctx.srcWorld = &src.image.world;
  ctx.width = 64;
  ctx.height = 64;
  ctx.beamGain = 1.0;
  ctx.beamSkirtGain = 60.0;
  for (double glow : {0.0, 0.1, 30.0, 100.0}) {
    ctx.glow = glow;
    for (int i = 0; i < 20; ++i) {
      PixelState s = Pixel(0.05f * float(i % 7), 0.9f - 0.04f * float(i), 0.5f);
      s.fx = 3.0f * float(i) + 0.25f;
      s.fy = 60.0f - 2.5f * float(i);
      s.tubeR = 0.05f * float(i);
      const PixelState before = s;
      kova::ApplyGlow<Kernel8>(ctx, s);
      if (glow <= 0.1) {  // g = glow/100 ≤ 0.001: off
        EXPECT_EQ(std::memcmp(&s.R, &before.R, 3 * sizeof(float)), 0) << glow << " " << i;
      } else {
        EXPECT_GE(s.R, before.R);
        EXPECT_GE(s.G, before.G);
        EXPECT_GE(s.B, before.B);
        EXPECT_GT(s.R + s.G + s.B, before.R + before.G + before.B) << glow << " " << i;
      }
    }
  }
}

}  // namespace
}  // namespace noise_glow_test
