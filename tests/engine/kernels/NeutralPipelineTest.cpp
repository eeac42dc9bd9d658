// The whole 8-bit kernel in a neutral render context (tests/support/
// NeutralRenderContext.h): what a black and a flat grey source become when
// only the always-on stages act, and the order of the last stages shown in
// the ratios of the channels.
#include <gtest/gtest.h>

#include <vector>

#include "NeutralRenderContext.h"
#include "TestImage.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/formats/Quantize.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/base/SamplerState.h"

namespace neutral_pipeline_test {
namespace {

using kova::KOVARenderContext;
using kova::PixelState;

constexpr int kW = 64, kH = 48;

// A flat source: every pixel (255, v, v, v) in A, R, G, B order.
struct FlatSource {
  kova_test::TestImage image{kW, kH, kW * 4};
  explicit FlatSource(uint8_t v) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) image.SetPixel<uint8_t>(x, y, 255, v, v, v);
  }
};

// The apl the frame driver measures on a flat 8-bit source of level v.
double FlatApl(int v) { return 0.2126 * v / 255.0 + 0.7152 * v / 255.0 + 0.0722 * v / 255.0; }

using Group = void (*)(const KOVARenderContext&, PixelState&);
const Group kGroups[] = {
    kova::StageTubeGeometry,     kova::StageLineDisplacement,     kova::StageWiringGlitch,
    kova::StageSyncDisturbance,  kova::StageBeamDeflection,       kova::StageBeamSpot,
    kova::StageSignalPath,       kova::StageSignalLoss,           kova::StageHalationExposure,
    kova::StageEncodingScanline, kova::StageScanModulation,       kova::StageLineGain,
    kova::StageBeamSkirtTrail,   kova::StagePhosphorMask,         kova::StageTemperatureScreenMask,
    kova::StageGlareGamma,       kova::StageNoiseGlow,            kova::StageGlassReflection,
};

// One pixel driven by hand: the entry, then the first `groups` stage groups (1..18)
// in their order; with all 18 also the alpha decision and the final composition.
PixelState RunPixel(const KOVARenderContext& ctx, int x, int y, int groups = 18) {
  kova::CurrentSamplerState() = kova::KernelSamplerState(ctx);
  PixelState s;
  kova::BeginPixel(ctx, x, y, kova::kFull8, s);
  kova::SetScreenSpaceMaskPosition(ctx, x, y, s);
  for (int g = 0; g < groups; ++g) kGroups[g](ctx, s);
  if (groups == 18) {
    kova::DecideAlpha(ctx.isPremiere, kova::kFull8, s);
    kova::StageFinalComposition(ctx, s);
  }
  kova::CurrentSamplerState().subtractOrigin = false;
  return s;
}

PF_Pixel8 Render(const KOVARenderContext& ctx, int x, int y) {
  PF_Pixel8 in{}, out{};
  kova::RenderPixel8(const_cast<KOVARenderContext*>(&ctx), x, y, &in, &out);
  return out;
}

// Black stays black in the output bytes everywhere. Two stages still put light
// into the working colour, too little to survive to a byte:
//  - the left-edge tint (leftmost 3 % of the columns, px/W < 0.03, here px 0 and 1):
//    s = S(px/W/0.03), R = k·0 + e with e = (1 − s)·0.02, B = max(0, 0 − e/2) = 0.
//    px 0: s = 0, R = 0.02. px 1: x = 0.015625/0.03 = 0.5208333, s = x²(3 − 2x) =
//    0.5312320, R = 0.4687680 × 0.02 = 0.0093754. The later stages fade it: the
//    smear (× 0.928), and the beam skirt averaging it with six black taps
//    (weights ≈ 1) leave about 0.02 × 0.93 / 7 ≈ 0.0027, 0.68 of a level: byte 0.
//  - the grain of group 16 (max(0, c + gr), gr = ((g2 − 0.5)·0.008 + (g1 − 0.5)·0.004)
//    × (0.7·sqrt(L) + 0.3), L = 0 on black): at (48, 24), g1 = H(48, 24, int(100·60 +
//    7703) = 13703) = 0.6448221, g2 = H(int(48·1.7) = 81, int(24·1.3) = 31, 5501) =
//    0.5864291: gr = (0.0864291·0.008 + 0.1448221·0.004) × 0.3 = 0.00038122, so
//    R = 0.00038122, G = 0.9 gr = 0.00034309, B = 1.1 gr = 0.00041934 (at most
//    0.0018·1.1·255 = 0.5 of a level anywhere). At the centre (32, 24): g1 =
//    0.1133710, g2 = 0.5222420, gr < 0, so the pixel stays exactly 0.
// Everything else multiplies or mixes black with black. The alpha is 255 (the centre
// sample is opaque and the screen mask is off).
TEST(NeutralPipeline, BlackSourceStaysBlack) {
  FlatSource src(0);
  const KOVARenderContext ctx = kova::test::NeutralRenderContext(&src.image.world, 0.0);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const PF_Pixel8 p = Render(ctx, x, y);
      ASSERT_EQ(p.alpha, 255) << x << "," << y;
      ASSERT_EQ(p.red + p.green + p.blue, 0) << x << "," << y;
    }

  // After the signal-path group (7): the left-edge tint.
  struct Tint { int x; float r; } tints[] = {{0, 0.02f}, {1, 0.0093754f}, {2, 0.0f}, {32, 0.0f}};
  for (const Tint& c : tints) {
    const PixelState s = RunPixel(ctx, c.x, 24, 7);
    EXPECT_NEAR(s.R, c.r, 2e-7f) << c.x;
    EXPECT_EQ(s.G, 0.0f) << c.x;
    EXPECT_EQ(s.B, 0.0f) << c.x;
  }
  // After the glare-to-gammas group (16): the grain.
  const PixelState g = RunPixel(ctx, 48, 24, 16);
  EXPECT_NEAR(g.R, 0.00038122f, 2e-8f);
  EXPECT_NEAR(g.G, 0.00034309f, 2e-8f);
  EXPECT_NEAR(g.B, 0.00041934f, 2e-8f);
  const PixelState c = RunPixel(ctx, 32, 24);
  EXPECT_EQ(c.R, 0.0f);
  EXPECT_EQ(c.G, 0.0f);
  EXPECT_EQ(c.B, 0.0f);
}

// A flat grey of 128 (v = 128/255 = 0.5019608) at the tube centre (32, 24): tube
// coordinates 0, so every radial term is 0. The hashes that gate stages pass by:
// contact event H(slot 200, 17, 0) = 0.856 ≥ 0.04 (no wiring), interference burst
// H(13100, 0, 389) = 0.0629 ≥ 0.015. Step by step (single precision):
//  6  beam spot: flat source, σ = 0.5; each channel v^1.15 = 0.4526581.
//  7  chroma smear (k = 0.3·0.28 = 0.084): c′ = 0.084 v + 0.916 c; gain =
//     ((2v·0.2 + 0.6c)·0.15 + 0.85c)/c′, so c = 0.06 v + 0.94 c = 0.4556162;
//     ringing: c − (v − c)·0.025·0.65 = 0.4548631.
//  9  exposure × 1; smear k = (0.4 v + 0.6)·0.12 = 0.0960941: c = k v + (1 − k) c
//     = 0.4593889.
// 10–11 chroma phase noise (angle (H(24, 10100, 557) − 0.5)·0.02 = 0.00254) twice:
//     grey has no chroma, B moves by 6e−8; edge relief: line gain
//     1 × (0.92 + 0.08) × (0.95 + 0.05(1 − L)) with L = 0.4593889; ripple ghost:
//     0.003 v + 0.997 c = 0.4595166.
// 12  sag: m = (sin(25·6.28318)·0.4 + 0.6)·0.08·(0.48 − (0.9 apl + 0.1 L)) + 1 with
//     apl = 0.5019608, L = 0.4595166; ripple factor 1 + sin(60·6.28318)·0.02 L =
//     0.9999975; line gain 0.9761997; highlight darkening 1 − L^1.5·0.02 =
//     0.9937701: c = 0.4457843.
// 13  beam skirt, 3 taps each side, k = (0.6 L + 1)·0.001/0.85 = 0.0014911,
//     weights 1.25 w and 0.75 w, w = exp(−j²k): c = (c + 2Σw v)/(1 + 2Σw) =
//     0.4938877; power-up split (a = 0.06 e^−4 = 0.0010989): R, B = a v + (1 − a) c
//     = 0.4938966.
// 14  YIQ round trips only (no bleed on RGB; shimmer, purity 0 at the centre).
// 15  colour temperature: sines of 7, 9 and 11 turns of 6.28318 (−3.6e−5, −4.6e−5,
//     −5.6e−5) × 0.02; edge desaturation k = 0.04: c·0.96 + 0.04 L709 →
//     (0.4938959, 0.4938874, 0.4938958).
// 16  grain at (32, 24): g1 = H(32, 24, 13703) = 0.1133710, g2 = H(54, 31, 5501) =
//     0.5222420, q = sqrt(L) = 0.7027744: gr = −0.0010838 → (0.4928121, 0.4929120,
//     0.4927035); gammas with exponent 2.2/2.2 = 1.
// 17  comb (High): I = 0.5 I4 + 0.5(0.3 In + 0.7 Ic), Q = 0.6 Q4 + 0.4(0.55 Qn +
//     0.45 Qc) with the neighbours' chroma 0: (0.4928512, 0.4928676, 0.4928291);
//     refresh gain m = (1 + sin(100·6.28318)·0.02) × 0.98 + 0.02 sin(...) = 0.9799787:
//     (0.4829837, 0.4829998, 0.4829620).
// 20  edge shading 1 at the centre; phosphor P22, no power cycle, no screen mask.
// Packing: ×255 = 123.161, 123.165, 123.155 → 123 each.
TEST(NeutralPipeline, FlatGreyGivesTheAlwaysOnValue) {
  FlatSource src(128);
  const KOVARenderContext ctx = kova::test::NeutralRenderContext(&src.image.world, FlatApl(128));
  struct Step { int groups; float r, g, b; } steps[] = {
      {6, 0.4526581f, 0.4526581f, 0.4526581f},  {7, 0.4548631f, 0.4548631f, 0.4548631f},
      {9, 0.4593889f, 0.4593889f, 0.4593889f},  {11, 0.4595166f, 0.4595166f, 0.4595166f},
      {12, 0.4457843f, 0.4457843f, 0.4457842f}, {13, 0.4938966f, 0.4938877f, 0.4938966f},
      {15, 0.4938959f, 0.4938874f, 0.4938958f}, {16, 0.4928121f, 0.4929120f, 0.4927035f},
      {17, 0.4829837f, 0.4829998f, 0.4829620f},
  };
  for (const Step& st : steps) {
    const PixelState s = RunPixel(ctx, 32, 24, st.groups);
    EXPECT_NEAR(s.R, st.r, 3e-6f) << "after group " << st.groups;
    EXPECT_NEAR(s.G, st.g, 3e-6f) << "after group " << st.groups;
    EXPECT_NEAR(s.B, st.b, 3e-6f) << "after group " << st.groups;
  }
  const PF_Pixel8 p = Render(ctx, 32, 24);
  EXPECT_EQ(p.alpha, 255);
  EXPECT_EQ(p.red, 123);
  EXPECT_EQ(p.green, 123);
  EXPECT_EQ(p.blue, 123);
  // The kernel and the hand-driven groups agree byte for byte.
  const PF_Pixel8 q = kova::PackPixel8(RunPixel(ctx, 32, 24));
  EXPECT_EQ(std::vector<int>({q.alpha, q.red, q.green, q.blue}), std::vector<int>({255, 123, 123, 123}));
}

// The last row of the pipeline runs phosphor colour, power cycle, screen-mask
// multiply, in that order. Amber phosphor (R = Y, G = 0.75 Y, B = 0.1 Y), power on
// at progress 0 with the line style and warm-up glow 100 % (on the centre row
// ny = 0 the reveal v = 1 − Smoothstep(0, 0.005, 0) = 1, so k = 1, and w = (1 − 0)
// × 1 = 1: R = Y + 0.35, G = 0.75 Y + 0.28, B = 0.1 Y + 0.2), and a circular screen
// mask of scale 48.5 % with softness 0 (edge 0.06), black outside.
//  - Black source at (16, 24), where the colour reaching the last row is exactly
//    0 (grain negative there: g1 = 0.0282936, g2 = 0.0723831): Y = 0, so the glow
//    alone gives (0.35, 0.28, 0.20), G/R = 0.8 and B/R = 4/7. Had the power cycle run
//    before the phosphor colour, amber would have made the ratios 0.75 and 0.1. The
//    mask comes last: ρ = |nx|/0.485 = 0.5/0.485 = 1.0309278, x = (ρ − 1)/0.06 =
//    0.5154639, cover = 1 − x²(3 − 2x) = 0.4768129, and every channel, the glow
//    included, is multiplied by it: (0.1668845, 0.1335076, 0.0953626), bytes 42, 34,
//    24 (42.556, 34.044, 24.317). A mask applied before the glow would have left
//    (0.35, 0.28, 0.2), bytes 89, 71, 51.
//  - Grey 128 at the centre (cover 1 there: ρ = 0): Y = L601 of the neutral grey
//    (0.4829837, 0.4829998, 0.4829620) = 0.4829907; R = 0.8329907, G = 0.6422430,
//    B = 0.2482991, bytes 212, 163, 63: the amber ratios hold for the picture part
//    (R − 0.35 : G − 0.28 : B − 0.2 = 1 : 0.75 : 0.1).
TEST(NeutralPipeline, LastRowOrderShowsInChannelRatios) {
  auto withLastRow = [](KOVARenderContext ctx) {
    ctx.phosphorType = 4;
    ctx.powerMode = 1;
    ctx.powerProgress = 0;
    ctx.warmupGlow = 100;
    ctx.collapseStyle = 0;
    ctx.screenMaskEnabled = true;
    ctx.screenMaskShape = 2;
    ctx.screenMaskSoftness = 0;
    ctx.screenMaskScale = 48.5;
    ctx.screenMaskMode = 2;
    ctx.screenMaskHQ = false;
    return ctx;
  };
  {
    FlatSource src(0);
    const KOVARenderContext ctx = withLastRow(kova::test::NeutralRenderContext(&src.image.world, 0.0));
    const PixelState out = RunPixel(ctx, 16, 24);  // all groups, the last row included
    PixelState in = RunPixel(ctx, 16, 24, 17);
    kova::StageGlassReflection(ctx, in);
    EXPECT_EQ(in.R + in.G + in.B, 0.0f);
    EXPECT_NEAR(out.screenMaskCover, 0.4768129f, 2e-6f);
    EXPECT_NEAR(out.R, 0.1668845f, 2e-6f);
    EXPECT_NEAR(out.G, 0.1335076f, 2e-6f);
    EXPECT_NEAR(out.B, 0.0953626f, 2e-6f);
    EXPECT_NEAR(out.G / out.R, 0.8f, 1e-6f);
    EXPECT_NEAR(out.B / out.R, 4.0f / 7.0f, 1e-6f);
    const PF_Pixel8 p = Render(ctx, 16, 24);
    EXPECT_EQ(std::vector<int>({p.alpha, p.red, p.green, p.blue}), std::vector<int>({255, 42, 34, 24}));
  }
  {
    FlatSource src(128);
    const KOVARenderContext ctx = withLastRow(kova::test::NeutralRenderContext(&src.image.world, FlatApl(128)));
    const PixelState s = RunPixel(ctx, 32, 24);
    EXPECT_EQ(s.screenMaskCover, 1.0f);
    EXPECT_NEAR(s.R, 0.8329907f, 3e-6f);
    EXPECT_NEAR(s.G, 0.6422430f, 3e-6f);
    EXPECT_NEAR(s.B, 0.2482991f, 3e-6f);
    EXPECT_NEAR((s.G - 0.28f) / (s.R - 0.35f), 0.75f, 2e-5f);
    EXPECT_NEAR((s.B - 0.2f) / (s.R - 0.35f), 0.1f, 2e-5f);
    const PF_Pixel8 p = Render(ctx, 32, 24);
    EXPECT_EQ(std::vector<int>({p.alpha, p.red, p.green, p.blue}), std::vector<int>({255, 212, 163, 63}));
  }
}

// The wiring model's contact event: its base chance is min(0.95, 0.04 + ...), but
// with badWire, wDrop and gL all 0 no event is possible, so the neutral context is
// neutral at every time. At 131.5 s (3,945,000 / 30,000) the slot is
// floor(131.5 × (1 × 1.4 + 0.6)) = 263, where H(263, 17, 0) = 0.0013001 lies below
// 0.04: with the wiring off nothing fires (wireSeverity 0, the signal-loss group
// leaves the colour alone); with Bad Wire Strength 0.01 (badWire 0.0001) the event
// fires: H(263, 18, 0) = 0.8137329, wireSeverity = (0.8137329·0.75 + 0.25) ×
// (0.0001·0.8 + 0.2) + 0.0001 = 0.1722288, and the signal-loss group acts.
TEST(NeutralPipeline, NoContactEventWithTheWiringOff) {
  FlatSource src(128);
  KOVARenderContext ctx = kova::test::NeutralRenderContext(&src.image.world, FlatApl(128));
  ctx.timeValue = 3945000;
  kova::PrepareFrameTimes(ctx);
  const PixelState off = RunPixel(ctx, 32, 24, 3);
  EXPECT_EQ(off.evtOn, 0.0f);
  EXPECT_EQ(off.wireSeverity, 0.0f);
  EXPECT_EQ(RunPixel(ctx, 32, 24, 8).R, RunPixel(ctx, 32, 24, 7).R);
  ctx.wireStrength = 0.01;
  const PixelState on = RunPixel(ctx, 32, 24, 3);
  EXPECT_EQ(on.evtOn, 1.0f);
  EXPECT_NEAR(on.wireSeverity, 0.1722288f, 1e-6f);
  EXPECT_NE(RunPixel(ctx, 32, 24, 8).R, RunPixel(ctx, 32, 24, 7).R);
}

// The interference burst has no off switch: with every noise control 0 the beam
// gain alone gives p = 0.1 × 1, a chance of min(1, p) × 0.15 = 0.015 per frame slot.
// At 100 s, H(int(100 × 131) = 13100, 0, 389) = 0.0629: no burst (the group-9 value
// of the grey test, 0.4593889). At 103.7667 s (3,113,000 / 30,000, a whole 1/60 s
// step, so tBase is the same), H(int(103.7667 × 131) = 13593, 0, 389) = 0.0036734 <
// 0.015: the whole frame bursts. On the centre row s = H(24, int(103.7667 × 91) =
// 9442, 29) × 0.6 + 0.4 = 0.7399125; the flat source gives Lr = Ll, so Y′ = (1 −
// min(0.75, 0.45 s + 0.3)) × Y = 0.3670393 × 0.4548631 = 0.1669526 and the (zero)
// chroma × 0; then the smear mixes 0.0960941 of the source back in:
// 0.0960941 × 0.5019608 + 0.9039059 × 0.1669526 = 0.1991449.
TEST(NeutralPipeline, InterferenceBurstStillFiresInSomeFrames) {
  FlatSource src(128);
  KOVARenderContext ctx = kova::test::NeutralRenderContext(&src.image.world, FlatApl(128));
  EXPECT_NEAR(RunPixel(ctx, 32, 24, 9).R, 0.4593889f, 3e-6f);
  ctx.timeValue = 3113000;
  kova::PrepareFrameTimes(ctx);
  const PixelState s = RunPixel(ctx, 32, 24, 9);
  EXPECT_NEAR(s.R, 0.1991449f, 3e-6f);
  EXPECT_NEAR(s.G, 0.1991449f, 3e-6f);
  EXPECT_NEAR(s.B, 0.1991449f, 3e-6f);
}

}  // namespace
}  // namespace neutral_pipeline_test
