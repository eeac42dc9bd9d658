// Steps of the 16-bit pixel kernel driven one at a time through its stage
// table, at values worked by hand: the bend-mode table, chromatic aberration
// with its edge gradient and the fringe, the RF colour without aberration, the
// second dropouts, the second phosphor trail, speckle and glints by the
// vignette gain, and the hash inputs of the phosphor grain and signal noise.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>
#include <string>

#include "engine/stages/CircuitBendColour.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelStages16.h"
#include "tests/engine/kernels/Source16Fixture.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;

using StageFn = void (*)(const KOVARenderContext&, PixelState&);

StageFn Step(int32_t number) {
  for (const kova::PixelStage16& st : kova::PixelStages16())
    if (st.number == number) return st.run;
  ADD_FAILURE() << "no step " << number;
  return [](const KOVARenderContext&, PixelState&) {};
}

// A 16-bit source whose pixel (x, y) is (r(x), g, b(x)) / 32768, edge mode 3,
// Composite.
struct Source16 {
  kova_test::Source16 source;
  KOVARenderContext ctx;
  Source16(int32_t w, int32_t h, uint16_t (*r)(int32_t), uint16_t g, uint16_t (*b)(int32_t)) : source(w, h) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) source.Set(x, y, r(x), g, b(x));
    ctx = kova_test::ContextOver(source);
    ctx.edgeMode = 3;
    ctx.connType = 2;
  }
  PixelState At(int32_t px, int32_t py, float r, float g, float b) const {
    return kova_test::StateAt(ctx, px, py, r, g, b);
  }
};

uint16_t Zero(int32_t) { return 0; }

// ---- circuit-bend colours

// The mode table on fixed colours (c = each channel; k = amount × 10 + 1):
// Invert at amount 0.75: 0.75(1 − c) + 0.25c = 0.75 − 0.5c.
// Solarize at amount 1 flips channels above 0.5 − 0.2 dc: dc 0 → th 0.5 keeps
// 0.45; dc 0.5 → th 0.4 flips it to 0.55.
// Sync Mash at amount 0.5, scr 0.1: m = sin(0.2 × 10 + 2) × 0.5 = sin 4 / 2 =
// −0.3784012, added to every channel.
// Luma Fold at amount 0.1 (k 2): |sin(c × 3.14159 × 2)| = 0.9510562, 0.3090193,
// 0.5877891.
// Analog Shred at amount 0.1 (k 2): fmod(|2(c − 0.5) + 0.5|, 1) = 0.1, 0.4, 0.3.
// Digital Trash on 0.5 at amount 0.5: r16 = a16 = int(32767.5) = 0x7FFF; R =
// (0x7F00 | (0x7FFF0 & 0x7FFF)) = 0x7FF0 = 32752, G = 0x7F00 | (0x7FFF ^ 0x7FF)
// = 0x7F00 = 32512, B = 0x7FFF ^ 0x7FFF = 0; each / 65535. At amount 1 (a16
// 0xFFFF): 0xFFF0, 0x7F00 | 0xF800 = 0xFF00, 0xFFFF ^ 0x7FFF = 0x8000.
TEST(PixelStages16, BendModeTable) {
  struct Case {
    int32_t mode;
    float amount, dc, scr;
    float in[3], want[3];
  };
  const Case cases[] = {
      {kova::kBendInvert, 0.75f, 0, 0, {0.2f, 0.6f, 0.9f}, {0.65f, 0.45f, 0.3f}},
      {kova::kBendSolarize, 1, 0, 0, {0.2f, 0.45f, 0.9f}, {0.2f, 0.45f, 0.1f}},
      {kova::kBendSolarize, 1, 0.5f, 0, {0.2f, 0.45f, 0.9f}, {0.2f, 0.55f, 0.1f}},
      {kova::kBendSyncMash, 0.5f, 0, 0.1f, {0.2f, 0.45f, 0.9f}, {-0.1784012f, 0.0715988f, 0.5215988f}},
      {kova::kBendLumaFold, 0.1f, 0, 0, {0.2f, 0.45f, 0.9f}, {0.9510562f, 0.3090193f, 0.5877891f}},
      {kova::kBendAnalogShred, 0.1f, 0, 0, {0.2f, 0.45f, 0.9f}, {0.1f, 0.4f, 0.3f}},
      {kova::kBendDigitalTrash, 0.5f, 0, 0, {0.5f, 0.5f, 0.5f}, {0.4997635f, 0.4961013f, 0.0f}},
      {kova::kBendDigitalTrash, 1, 0, 0, {0.5f, 0.5f, 0.5f}, {65520 / 65535.0f, 65280 / 65535.0f, 32768 / 65535.0f}},
  };
  for (const Case& c : cases) {
    PixelState s = kova::test::DefaultPixelState();
    s.R = c.in[0];
    s.G = c.in[1];
    s.B = c.in[2];
    kova::ApplyBendColourMode16(s, c.mode, kova::BendAmounts{c.amount, c.dc, 0.0f, c.scr});
    const std::string what = "mode " + std::to_string(c.mode) + " amount " + std::to_string(c.amount);
    EXPECT_NEAR(s.R, c.want[0], 2e-6f) << what;
    EXPECT_NEAR(s.G, c.want[1], 2e-6f) << what;
    EXPECT_NEAR(s.B, c.want[2], 2e-6f) << what;
  }
}

// Feedback through the whole bend step with no trail frame: (0.6, 0.4, 0.2) at
// amount 50: n = (0.18 + 0.24 + 0.02) × 0.5 × 2 = 0.44; fmod(n + c, 1) = 0.04,
// 0.84, 0.64 (the 8-bit kernel would leave the colour as it is).
TEST(PixelStages16, FeedbackChangesTheColourWithoutATrailFrame) {
  Source16 src(8, 8, Zero, 0, Zero);
  src.ctx.bendMode = kova::kBendFeedback;
  src.ctx.bendAmount = 50;
  src.ctx.bendDecay = 100;
  src.ctx.trailValid = false;
  PixelState s = src.At(3, 3, 0.6f, 0.4f, 0.2f);
  Step(15)(src.ctx, s);
  EXPECT_NEAR(s.R, 0.04f, 1e-6f);
  EXPECT_NEAR(s.G, 0.84f, 1e-6f);
  EXPECT_NEAR(s.B, 0.64f, 1e-6f);
}

// ---- chromatic aberration, fringe and RF colour

// Source: R = B = 1000x, G = 16384 (of 32768), the same on every row. Pixel at
// (10, 4), tube centre, curvature 0: g = 1 × (0 + 0.5) = 0.5, vy = 0, hx = 0.5
// × ca × 3 = 3 at ca 2 (1 in the 8-bit kernel): R from column 7, B from 13.
// Neighbours: nL column 9, nR column 11; the six-term sum is (2000 + 2000) /
// 32768, so edgeGrad = 0.5 × 4000 / 32768 = 0.0610352 — with rfEnabled off.
// Aberration off: edgeGrad 0 even with rfEnabled on. Fringe 50 (f = 0.5): R +=
// 2000/32768 × 0.5 × 2 = 0.0610352, B −= the same.
uint16_t Ramp1000(int32_t x) { return uint16_t(1000 * x); }

TEST(PixelStages16, AberrationEdgeGradientAndFringe) {
  const float step = 2000.0f / 32768.0f;
  struct Case {
    double ca, fringe;
    bool rf;
    float r, b, edgeGrad;
  };
  const Case cases[] = {
      {2, 0, false, 7000 / 32768.0f, 13000 / 32768.0f, 0.5f * 4000.0f / 32768.0f},
      {0, 0, true, 0.5f, 0.5f, 0.0f},
      {0, 50, false, 0.5f + step, 0.5f - step, 0.0f},
      {2, 50, false, 7000 / 32768.0f + step, 13000 / 32768.0f - step, 0.5f * 4000.0f / 32768.0f},
  };
  for (const Case& c : cases) {
    Source16 src(32, 8, Ramp1000, 16384, Ramp1000);
    src.ctx.chromAberr = c.ca;
    src.ctx.verticalCA = 1;
    src.ctx.fringeStrength = c.fringe;
    src.ctx.rfEnabled = c.rf;
    PixelState s = src.At(10, 4, 0.5f, 0.5f, 0.5f);
    Step(35)(src.ctx, s);
    const std::string what = "ca " + std::to_string(c.ca) + " fringe " + std::to_string(c.fringe);
    EXPECT_NEAR(s.R, c.r, 1e-6f) << what;
    EXPECT_EQ(s.G, 0.5f) << what;
    EXPECT_NEAR(s.B, c.b, 1e-6f) << what;
    EXPECT_NEAR(s.edgeGrad, c.edgeGrad, 1e-7f) << what;
    EXPECT_FLOAT_EQ(s.nL.r, 9000 / 32768.0f) << what;
    EXPECT_FLOAT_EQ(s.nR.r, 11000 / 32768.0f) << what;
    EXPECT_FLOAT_EQ(s.nU.g, 0.5f) << what;
    EXPECT_FLOAT_EQ(s.nD.b, 10000 / 32768.0f) << what;
  }
}

// The RF colour scales by edgeGrad: with the aberration off it adds nothing,
// the colour only makes the YIQ round trip (the conversion matrices are not
// exact inverses); with it on, the chroma moves.
TEST(PixelStages16, RfColourActsOnlyWithTheAberrationOn) {
  for (double ca : {0.0, 2.0}) {
    Source16 src(32, 8, Ramp1000, 16384, Ramp1000);
    src.ctx.chromAberr = ca;
    src.ctx.rfEnabled = true;
    src.ctx.rfStrength = 100;
    src.ctx.rfFreq = 1;
    PixelState s = src.At(10, 4, 0.4f, 0.5f, 0.6f);
    s.tBase = 0.75f;  // o = sin(0.2475 × 2π) × rf × edgeGrad, sin ≈ 1
    Step(35)(src.ctx, s);
    float r, g, b;
    kova::FromYIQClamped(kova::ToYIQ(s.R, s.G, s.B), r, g, b);
    Step(37)(src.ctx, s);
    if (ca == 0.0) {
      EXPECT_EQ(s.R, r);
      EXPECT_EQ(s.G, g);
      EXPECT_EQ(s.B, b);
    } else {
      // o ≈ 0.0610: I += 0.0110, Q −= 0.0092; R moves by about 0.0048.
      EXPECT_GT(std::fabs(s.R - r) + std::fabs(s.B - b), 0.004f);
    }
  }
}

// ---- second dropouts

// dropoutRate 50 gives the line dropouts a chance of 0.5; the second dropouts
// take a tenth of it, 0.05, per pixel from H(px, py, 100 × timeValue), where
// 100 × 50,000,000 wraps to 5,000,000,000 − 2^32 = 705,032,704. A dropped
// pixel keeps 1 − 40/100 = 0.6 of each channel. The columns of row 7 whose hash
// falls below 0.05, worked from the hash polynomial, are listed.
TEST(PixelStages16, SecondDropoutsDarkenSinglePixels) {
  const std::vector<int32_t> darkColumns = {21,  30,  48,  61,  74,  87,  94,  104, 132, 166, 202, 243,
                                            247, 267, 274, 281, 297, 307, 336, 366, 370, 371, 372};
  Source16 src(8, 8, Zero, 0, Zero);
  src.ctx.dropoutRate = 50;
  src.ctx.dropoutDarken = 40;
  src.ctx.timeValue = 50000000;
  for (int32_t px = 0; px < 400; ++px) {
    PixelState s = src.At(px, 7, 0.5f, 0.25f, 1.0f);
    Step(36)(src.ctx, s);
    const bool dropped = std::find(darkColumns.begin(), darkColumns.end(), px) != darkColumns.end();
    const float k = dropped ? 0.6f : 1.0f;
    EXPECT_FLOAT_EQ(s.R, 0.5f * k) << px;
    EXPECT_FLOAT_EQ(s.G, 0.25f * k) << px;
    EXPECT_FLOAT_EQ(s.B, 1.0f * k) << px;
  }
}

// ---- second phosphor trail

// phosphor 100, frameMs 10, decays 23 ms: w = exp(−2.3 × 10/23) = exp(−1) =
// 0.3678794; the colour 0.2 gains w × trail, the trail read in its own format
// (8-bit 102 = 0.4 → 0.3471518; 16-bit 16384 and float 0.5 → 0.3839397; 8-bit
// 51 = 0.2 → 0.2735759 with the afterglow on, which this step ignores).
// Without a trail frame nothing changes.
TEST(PixelStages16, SecondPhosphorTrailReadsTheTrailInItsOwnFormat) {
  using kova_test::FlatTrail;
  struct Case {
    bool valid;
    FlatTrail::Depth depth;
    float value;  // on the 0..1 scale
    float want;
  };
  const Case cases[] = {
      {false, FlatTrail::k16, 0.5f, 0.2f},
      {true, FlatTrail::k8, 102 / 255.0f, 0.3471518f},
      {true, FlatTrail::k16, 0.5f, 0.3839397f},
      {true, FlatTrail::kFloat, 0.5f, 0.3839397f},
      {true, FlatTrail::k8, 51 / 255.0f, 0.2735759f},
  };
  for (const Case& c : cases) {
    FlatTrail trail(c.depth, 6, 5, c.value);  // of its own size and depth
    Source16 src(16, 16, Zero, 0, Zero);
    trail.Into(src.ctx, c.valid);
    src.ctx.phosphorEnable = true;
    src.ctx.phosphor = 100;
    src.ctx.frameMs = 10;
    src.ctx.phosphorDecayR = src.ctx.phosphorDecayG = src.ctx.phosphorDecayB = 23;
    src.ctx.afterglowGain = 50;
    PixelState s = src.At(3, 2, 0.2f, 0.2f, 0.2f);
    Step(38)(src.ctx, s);
    EXPECT_NEAR(s.R, c.want, 1e-6f) << c.depth << " " << c.value;
    EXPECT_NEAR(s.G, c.want, 1e-6f) << c.depth << " " << c.value;
    EXPECT_NEAR(s.B, c.want, 1e-6f) << c.depth << " " << c.value;
  }
}

// ---- glass speckle and glints

// At vignetteGain 0.5 (glassDirt 80): where n = H(px, py, 1234) > 0.5, a =
// 0.8 × (n − 0.5) × 2, k = 1 − 0.8 × a × 0.5, s = L709 × a × 3 × 0.5, R = k × R
// + 0.9 s. Glints (glassScratches 50) add 0.5 × 0.5 = 0.25 where H(px/300 +
// py/2, py/100, 5678) > 0.995. Worked from the hash polynomial: in row 5, 35 of
// the columns 0..63 have n above 0.5, among them 0 (n 0.8453472, a 0.5525555:
// 0.7624639), 4 (0.600373: 0.5762835), 30 (0.9808559: 0.8654505) and 31
// (0.524018: 0.5182537); 1 and 3 are not among them. Glints at x 0 fall on rows
// 362, 363, 828, 829, ... (15 pairs below 4000).
TEST(PixelStages16, SpeckleAndGlintsScaleWithTheVignetteGain) {
  Source16 src(8, 8, Zero, 0, Zero);
  src.ctx.glassDirt = 80;
  struct Speck {
    int32_t px;
    float want;
  };
  for (const Speck& c : {Speck{0, 0.7624639f}, Speck{4, 0.5762835f}, Speck{30, 0.8654505f}, Speck{31, 0.5182537f},
                         Speck{1, 0.5f}, Speck{3, 0.5f}}) {
    PixelState s = src.At(c.px, 5, 0.5f, 0.5f, 0.5f);
    s.vignetteGain = 0.5f;
    Step(54)(src.ctx, s);
    EXPECT_NEAR(s.R, c.want, 1e-6f) << c.px;
  }
  int speckled = 0;
  for (int32_t px = 0; px < 64; ++px) {
    PixelState s = src.At(px, 5, 0.5f, 0.5f, 0.5f);
    s.vignetteGain = 0.5f;
    Step(54)(src.ctx, s);
    speckled += s.R != 0.5f;
  }
  EXPECT_EQ(speckled, 35);
  const std::vector<int32_t> glintRows = {362,  363,  828,  829,  934,  935,  1188, 1189, 1238, 1239,
                                          1540, 1541, 1984, 1985, 2210, 2211, 2298, 2299, 2666, 2667,
                                          2726, 2727, 2768, 2769, 3448, 3449, 3554, 3555, 3886, 3887};

  src.ctx.glassDirt = 0;
  src.ctx.glassScratches = 50;
  for (int32_t py = 0; py < 4000; ++py) {
    PixelState s = src.At(0, py, 0.5f, 0.5f, 0.5f);
    s.vignetteGain = 0.5f;
    Step(54)(src.ctx, s);
    const bool glint = std::find(glintRows.begin(), glintRows.end(), py) != glintRows.end();
    EXPECT_FLOAT_EQ(s.R, glint ? 0.75f : 0.5f) << py;
  }
}

// ---- hash inputs of the phosphor grain and the signal noise

// The hash inputs (px + dx, py + dy, PF) of this kernel's grain and noise.
// Grain (phosphor 100, tilt 0, pitch 3, at fx = fy = 0 so stripe = cos 0 = 1;
// odd row; grey 0.5): k = min(0.03, 0.75 × 0.02) = 0.015, channel = 0.5 + (h −
// 0.5) × 0.015 + 0.0075. Noise (noise 100, gain 1, no wiring: k = 1; sync chew
// 100 over the whole width, px 0 so f = 1; grey 0.5, L709 0.5): Yn = 0.7 ×
// (h1 − 0.5) × 0.24, In = (h2 − 0.5) × 0.12 + (hc1 − 0.5) × 0.1, Qn = (h3 −
// 0.5) × 0.1 − (hc2 − 0.5) × 0.08. At (0, 21), PF 3 the taps' hashes, worked
// from the hash polynomial, are: (0, 21) 0.1811516, (7, 16) 0.6013268, (−9, 24)
// 0.2758937, (17, 10) 0.7415515, (−12, 30) 0.0157940, (27, 26) 0.6188300,
// (−18, 8) 0.6351151. Grain: 0.5027173, 0.5090199, 0.5041384. Noise: Yn =
// −0.0535665, In = 0.0408692, Qn = −0.0592298, so R = 0.5 + Yn + 0.956 In +
// 0.621 Qn = 0.4487227, G = 0.4736387, B = 0.3003638.
TEST(PixelStages16, GrainAndNoiseHashInputs) {
  const int32_t px = 0, py = 21, pf = 3;

  Source16 src(64, 64, Zero, 0, Zero);
  src.ctx.phosphorEnable = true;
  src.ctx.phosphor = 100;
  src.ctx.maskPitch = 3;
  PixelState g = src.At(px, py, 0.5f, 0.5f, 0.5f);
  g.fx = g.fy = 0.0f;
  g.pf = pf;
  Step(46)(src.ctx, g);
  EXPECT_NEAR(g.R, 0.5027173f, 1e-6f) << "grain red";
  EXPECT_NEAR(g.G, 0.5090199f, 1e-6f) << "grain green";
  EXPECT_NEAR(g.B, 0.5041384f, 1e-6f) << "grain blue";

  src.ctx.phosphorEnable = false;
  src.ctx.noise = 100;
  src.ctx.gainMul = 1;
  src.ctx.syncChewStrength = 100;
  src.ctx.syncChewWidth = 100;
  PixelState n = src.At(px, py, 0.5f, 0.5f, 0.5f);
  n.pf = pf;
  Step(49)(src.ctx, n);
  EXPECT_NEAR(n.R, 0.4487227f, 1e-5f);
  EXPECT_NEAR(n.G, 0.4736387f, 1e-5f);
  EXPECT_NEAR(n.B, 0.3003638f, 1e-5f);
}

}  // namespace
