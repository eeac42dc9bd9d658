// The group after the screen mask: glass glare, edge hue twist, the flicker and
// RF-pattern amounts, highlight roll-off, grain, tube physics, camera exposure
// and gammas, on a hand-made context and pixel state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/support/DefaultPixelState.h"
#include "engine/stages/EdgeHueTwist.h"
#include "engine/stages/FilmGrain.h"
#include "engine/stages/FlickerAmounts.h"
#include "engine/stages/Gammas.h"
#include "engine/stages/GlassGlare.h"
#include "engine/stages/HighlightRolloff.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/TubePhysicsControls.h"
#include "tests/support/TestImage.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;

KOVARenderContext Context() {
  KOVARenderContext ctx{};
  ctx.width = 16;
  ctx.height = 16;
  ctx.beamGain = 1.0;
  ctx.crtGamma = 2.2;
  ctx.outputGamma = 2.2;
  ctx.isoGain = 1.0;
  ctx.wbKelvin = 6500.0;
  return ctx;
}

PixelState Grey(float v) {
  PixelState s = kova::test::DefaultPixelState();
  s.R = s.G = s.B = v;
  s.fx = s.fy = 8.0f;
  s.fieldRate = 60.0f;
  return s;
}

TEST(GlassGlare, HotspotByHandAndNothingAtSoftnessZero) {
  // At the hotspot (nx −0.35, ny −0.28): f = 1. tBase 8.25: fl = sin(8.25 × 2π) = 1,
  // m = sin((0.4125 − 0.175) × 2π) × 0.2 + 0.8 = 0.9993834. Edge g = 1, grey 0.9:
  // v = 1.03 × m × 1 × 0.015 × 1 × 0.95 = 0.0146685. The mask itself is off.
  KOVARenderContext ctx = Context();
  ctx.screenMaskSoftness = 100.0;
  PixelState s = Grey(0.9f);
  s.nx = -0.35f, s.ny = -0.28f, s.tBase = 8.25f, s.t = 8.25f;
  s.nR.r = 1.0f;
  ASSERT_EQ(kova::NeighbourContrast(s), 1.0f);
  PixelState a = s;
  kova::ApplyGlassGlare(ctx, a, 1.0f, {a.tBase, true});
  EXPECT_NEAR(a.R, 0.9146685f, 2e-6f);
  EXPECT_NEAR(a.B, 0.9146685f, 2e-6f);
  PixelState b = s;  // the 16-bit kernel's form: no refresh flicker
  kova::ApplyGlassGlare(ctx, b, 1.0f, {b.t, false});
  EXPECT_NEAR(b.G, 0.9142412f, 2e-6f);

  ctx.screenMaskSoftness = 0.0;
  PixelState c = s;
  kova::ApplyGlassGlare(ctx, c, 1.0f, {c.tBase, true});
  EXPECT_EQ(c.R, 0.9f);
  EXPECT_EQ(c.G, 0.9f);
}

TEST(GlassGlare, AddsAtMostTheBound) {
  KOVARenderContext ctx = Context();
  ctx.screenMaskSoftness = 250.0;  // held at 1
  float most = 0.0f;
  for (float t = 0.0f; t < 20.0f; t += 0.37f)
    for (float nx = -1.0f; nx <= 1.0f; nx += 0.05f)
      for (float ny = -1.0f; ny <= 1.0f; ny += 0.04f) {
        PixelState s = Grey(0.98f);
        s.nx = nx, s.ny = ny;
        s.nL.g = 1.0f;
        kova::ApplyGlassGlare(ctx, s, kova::NeighbourContrast(s), {t, true});
        most = std::max(most, s.R - 0.98f);
      }
  EXPECT_LE(most, 0.015f * 1.03f);
  EXPECT_GT(most, 0.0145f);  // near the hotspot the bound is nearly reached
}

TEST(EdgeHueTwist, OnlyNearTheTopAndBottom) {
  KOVARenderContext ctx = Context();
  for (float ty : {0.0f, 0.5f, -0.6f}) {
    PixelState s = Grey(0.5f);
    s.R = 1.2f;  // not even clamped there
    s.tubeY = ty;
    kova::ApplyEdgeHueTwist(ctx, s, 1.0f);
    EXPECT_EQ(s.R, 1.2f) << ty;
    EXPECT_EQ(s.G, 0.5f) << ty;
  }
  // (0.8, 0.4, 0.2), |tubeY| 0.75, g 1, beam gain 1: sat 0.75, e 0.15,
  // a = 1 × 0.825 × 0.03 × 0.15 = 0.0037125 rad, rotated in YIQ.
  for (float ty : {0.75f, -0.75f}) {
    PixelState s = Grey(0.0f);
    s.R = 0.8f, s.G = 0.4f, s.B = 0.2f;
    s.tubeY = ty;
    kova::ApplyEdgeHueTwist(ctx, s, 1.0f);
    EXPECT_NEAR(s.R, 0.8007355f, 2e-6f) << ty;
    EXPECT_NEAR(s.G, 0.3991672f, 2e-6f) << ty;
    EXPECT_NEAR(s.B, 0.2026202f, 2e-6f) << ty;
  }
}

TEST(FlickerAmounts, NoiseFlickerAndRfPattern) {
  KOVARenderContext ctx = Context();
  ctx.noise = 100.0;
  PixelState s = Grey(0.5f);
  s.tBase = 0.25f;  // sin(0.25 × 2π × 60/60) = 1
  EXPECT_NEAR(kova::NoiseFlickerAmount(ctx, s), 0.02f, 1e-7f);
  s.fieldRate = 50.0f;
  s.tBase = 0.3f;   // sin(0.3 × 2π × 50/60) = 1
  EXPECT_NEAR(kova::NoiseFlickerAmount(ctx, s), 0.02f, 1e-7f);

  // tBase 0, angle 0: p = nx = 0.25; (sin(0.425 × 2π) × 0.3 + sin(0.25 × 2π) × 0.7) × 0.14 = 0.1170677.
  s = Grey(0.5f);
  s.nx = 0.25f, s.ny = 0.7f;
  EXPECT_EQ(kova::RfPatternAmount(ctx, s), 0.0f);  // RF off
  ctx.rfEnabled = true;
  ctx.rfStrength = 100.0;
  ctx.rfFreq = 1.0;
  EXPECT_NEAR(kova::RfPatternAmount(ctx, s), 0.1170677f, 2e-6f);
  s.fieldRate = 50.0f;
  EXPECT_NEAR(kova::RfPatternAmount(ctx, s), 0.1170677f * 0.83f, 2e-6f);
  s.fieldRate = 60.0f;
  ctx.rfAngle = 90.0;  // p = ny
  std::swap(s.nx, s.ny);
  EXPECT_NEAR(kova::RfPatternAmount(ctx, s), 0.1170677f, 2e-5f);
  ctx.rfFreq = 0.0;
  EXPECT_EQ(kova::RfPatternAmount(ctx, s), 0.0f);
}

TEST(HighlightRolloff, FirstHalfLeavesChannelsUpToPointEightyFive) {
  // Beam gain 2: k = 0.12. First half: 0.95 → 0.1 × 0.88 + 0.85 = 0.938.
  // Second half: d = 0.088 × 0.12 = 0.01056 towards L601.
  KOVARenderContext ctx = Context();
  ctx.beamGain = 2.0;
  PixelState s = Grey(0.0f);
  s.R = 0.95f, s.G = 0.85f, s.B = 0.2f;
  kova::CompressHighlights(ctx, s);
  EXPECT_NEAR(s.R, 0.938f, 1e-6f);
  EXPECT_EQ(s.G, 0.85f);
  EXPECT_EQ(s.B, 0.2f);
  kova::DesaturateHighlights(ctx, s);
  EXPECT_NEAR(s.R, 0.9365661f, 1e-6f);
  EXPECT_NEAR(s.G, 0.8494954f, 1e-6f);
  EXPECT_NEAR(s.B, 0.2063594f, 1e-6f);
}

TEST(FilmGrain, WithinItsBoundGreenAndBlueScaled) {
  // |gr| ≤ 0.008/2 + 0.004/2 = 0.006, times 0.7 √L + 0.3; L 0.5.
  const KOVARenderContext ctx = Context();
  const float bound = 0.006f * (0.7f * std::sqrt(0.5f) + 0.3f);
  float lo = 0.0f, hi = 0.0f;
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 40; ++x) {
      PixelState s = Grey(0.5f);
      s.px = x, s.py = y, s.t = 1.5f;
      kova::ApplyFilmGrain<kova::Kernel8>(ctx, s);
      const float r = s.R - 0.5f;
      EXPECT_LE(std::fabs(r), bound + 1e-7f);
      EXPECT_NEAR(s.G - 0.5f, 0.9f * r, 1e-7f);
      EXPECT_NEAR(s.B - 0.5f, 1.1f * r, 1e-7f);
      lo = std::min(lo, r), hi = std::max(hi, r);
    }
  EXPECT_LT(lo, -0.8f * bound);
  EXPECT_GT(hi, 0.8f * bound);
  PixelState dark = Grey(0.0f);  // clamped from below only
  for (int32_t x = 0; x < 20; ++x) {
    dark.px = x;
    kova::ApplyFilmGrain<kova::Kernel8>(ctx, dark);
    EXPECT_GE(dark.R, 0.0f);
  }
}

struct PhysicsCase {
  const char* name;
  double KOVARenderContext::*control;
  double value;
  float r, g, b;
};

TEST(TubePhysicsControls, EachControlByHand) {
  // Flat white source (every sample 1), grey 0.5 at the tube centre, t 0.
  kova_test::TestImage white(16, 16, 64, 255);
  const PhysicsCase cases[] = {
      // r = 0.5^0.333 × 2.5 = 1.98 > 0.05, k 0.6: 4 × 1 × 0.6/4 + 0.5 × 0.4
      {"focus", &KOVARenderContext::focusBreathing, 100, 0.8f, 0.8f, 0.8f},
      // k 0.35: 2 × 0.5 × 0.35 + 0.5 × 0.65
      {"vertical", &KOVARenderContext::vertBandwidth, 100, 0.675f, 0.675f, 0.675f},
      // (sin 2.1 × 0.4) × 0.05 + 1 = 1.0172642
      {"grid", &KOVARenderContext::gridBiasDrift, 100, 0.5086321f, 0.5086321f, 0.5086321f},
      // L 0.5 > 0.15: k = 0.08 × 0.5; + 4 × 0.25 × 0.04
      {"diffraction", &KOVARenderContext::beamDiffraction, 100, 0.54f, 0.54f, 0.54f},
      {"unevenness", &KOVARenderContext::phosphorUnevenness, 100, 0.525f, 0.5f, 0.485f},
      // c 1, k 0.88, e 0.04: the centre yellows
      {"aging", &KOVARenderContext::tubeAging, 100, 0.46f, 0.44f, 0.40f},
      // apl 0.5: p = 1, no effect
      {"dynamic gamma", &KOVARenderContext::dynamicGamma, 100, 0.5f, 0.5f, 0.5f},
      // L 0.5: × (1 − 0.06), (1 − 0.04), (1 − 0.02)
      {"sag", &KOVARenderContext::channelSag, 100, 0.47f, 0.48f, 0.49f},
      {"below the gate", &KOVARenderContext::channelSag, 0.001, 0.5f, 0.5f, 0.5f},
  };
  for (const PhysicsCase& c : cases) {
    KOVARenderContext ctx = Context();
    ctx.srcWorld = &white.world;
    ctx.apl = 0.5;
    ctx.*c.control = c.value;
    PixelState s = Grey(0.5f);
    kova::ApplyTubePhysicsControls<kova::Kernel8>(ctx, s);
    EXPECT_NEAR(s.R, c.r, 2e-6f) << c.name;
    EXPECT_NEAR(s.G, c.g, 2e-6f) << c.name;
    EXPECT_NEAR(s.B, c.b, 2e-6f) << c.name;
  }
}

TEST(TubePhysicsControls, EdgesOfTheControls) {
  kova_test::TestImage white(16, 16, 64, 255);
  KOVARenderContext ctx = Context();
  ctx.srcWorld = &white.world;

  PixelState s = Grey(0.5f);  // nothing on: the clamp still runs
  s.R = 1.3f, s.G = -0.2f;
  kova::ApplyTubePhysicsControls<kova::Kernel8>(ctx, s);
  EXPECT_EQ(s.R, 1.0f);
  EXPECT_EQ(s.G, 0.0f);
  EXPECT_EQ(s.B, 0.5f);

  ctx.tubeAging = 100.0;  // at the rim c = 0: no aging
  s = Grey(0.5f);
  s.tubeX = 1.0f;
  kova::ApplyTubePhysicsControls<kova::Kernel8>(ctx, s);
  EXPECT_EQ(s.R, 0.5f);
  EXPECT_EQ(s.B, 0.5f);
  ctx.tubeAging = 0.0;

  ctx.dynamicGamma = 100.0;  // apl 1: p = (0.25 + 2.2)/2.2
  ctx.apl = 1.0;
  s = Grey(0.5f);
  kova::ApplyTubePhysicsControls<kova::Kernel8>(ctx, s);
  EXPECT_NEAR(s.G, 0.4621278f, 2e-6f);
  ctx.dynamicGamma = 0.0;

  ctx.focusBreathing = 100.0;  // black: r = 0, nothing
  s = Grey(0.0f);
  kova::ApplyTubePhysicsControls<kova::Kernel8>(ctx, s);
  EXPECT_EQ(s.R, 0.0f);
  ctx.focusBreathing = 0.0;

  ctx.beamDiffraction = 100.0;  // L709 0.1 ≤ 0.15: nothing
  s = Grey(0.0f);
  s.G = 0.1f / 0.7152f;
  kova::ApplyTubePhysicsControls<kova::Kernel8>(ctx, s);
  EXPECT_EQ(s.R, 0.0f);
  EXPECT_EQ(s.G, 0.1f / 0.7152f);
}

TEST(Gammas, TubeAgainstOutput) {
  KOVARenderContext ctx = Context();
  for (float v : {0.0f, 0.3f, 0.5f, 1.0f}) {  // 2.2/2.2: unchanged
    PixelState s = Grey(v);
    kova::ApplyGammas(ctx, s);
    EXPECT_EQ(s.R, v);
  }
  ctx.crtGamma = 2.4;
  PixelState s = Grey(0.5f);
  kova::ApplyGammas(ctx, s);
  EXPECT_NEAR(s.R, 0.4695f, 5e-5f);  // 0.5^(2.4/2.2) = 0.4694655

  ctx.crtGamma = 0.001;
  ctx.outputGamma = 0.0;  // acts as 0.001: p = 1
  s = Grey(0.7f);
  s.B = -0.2f;  // negatives are 0 first
  kova::ApplyGammas(ctx, s);
  EXPECT_EQ(s.R, 0.7f);
  EXPECT_EQ(s.B, 0.0f);
}

TEST(StageGlareGamma, WritesTheAmountsAndExposesAfterTheClamp) {
  // Camera exposure (EV +1) comes after the tube-physics clamp, so 0.8 becomes
  // about 1.6 (give or take twice the grain, ≤ 0.012) and survives the gammas (1/1).
  KOVARenderContext ctx = Context();
  ctx.beamGain = 0.0;  // no roll-off
  ctx.crtGamma = ctx.outputGamma = 1.0;
  ctx.exposureCompEV = 1.0;
  ctx.noise = 100.0;
  PixelState s = Grey(0.8f);
  s.tBase = 0.25f;
  kova::StageGlareGamma(ctx, s);
  EXPECT_NEAR(s.R, 1.6f, 0.012f);
  EXPECT_NEAR(s.G, 1.6f, 0.012f);
  EXPECT_NEAR(s.noiseFlicker, 0.02f, 1e-7f);
  EXPECT_EQ(s.rfPattern, 0.0f);
}

}  // namespace
