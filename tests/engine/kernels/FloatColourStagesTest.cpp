// The float kernel's colour stages, driven one by one on small float sources,
// at values worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <string>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/stages/BeamSpot.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/stages/EdgeSharpness.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/base/HashNoise.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/PhosphorMask.h"
#include "engine/formats/PixelFormats.h"
#include "engine/base/SamplerState.h"
#include "engine/stages/ScanlineProfile.h"
#if KOVA_HAVE_HWY
#include "hwy/targets.h"
#endif

namespace {

using kova::KOVARenderContext;
using kova::PixelState;
using kova_test::TestImage;

// A float source whose column x has R = G = B = value(x), alpha 1; RGB
// connection, beam gain 1, mirrored edges.
struct FloatColumns {
  TestImage image;
  KOVARenderContext ctx{};
  FloatColumns(int32_t w, int32_t h, float (*value)(int32_t)) : image(w, h, w * 16) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) image.SetPixel<float>(x, y, 1.0f, value(x), value(x), value(x));
    ctx.srcWorld = &image.world;
    ctx.width = w;
    ctx.height = h;
    ctx.edgeMode = 3;
    ctx.beamGain = 1.0;
    ctx.gainMul = 1.0;
    ctx.connType = 4;
    ctx.crtGamma = 2.2;
    kova::CurrentSamplerState() = kova::KernelSamplerState(ctx);
  }
  PixelState At(float fx, float fy, float r, float g, float b) const {
    PixelState s = kova::test::DefaultPixelState();
    s.fx = fx;
    s.fy = fy;
    s.R = r;
    s.G = g;
    s.B = b;
    return s;
  }
};

float Flat(int32_t) { return 0.5f; }

struct Rgb {
  float r, g, b;
};

void ExpectRgb(const PixelState& s, Rgb want, float tol, const std::string& what) {
  EXPECT_NEAR(s.R, want.r, tol) << what;
  EXPECT_NEAR(s.G, want.g, tol) << what;
  EXPECT_NEAR(s.B, want.b, tol) << what;
}

// One row per mode on the colour (0.2, 0.5, 0.8), no offset, texture or
// scramble, no trail:
//  Invert 50: (1 − c)·0.5 + c·0.5 = 0.5 for any c.
//  Solarize 100: th 0.5, only channels above it invert: (0.2, 0.5, 0.2).
//  Sync Mash 10: n = sin(0.2·10)·0.1 = 0.0909297 added to every channel.
//  Feedback 50: p = (0.06 + 0.3 + 0.08)·0.5·2 = 0.44, c = fmod(c + 0.44, 1):
//    (0.64, 0.94, 0.24).
//  Luma Fold 10: e = 2, |sin(c·3.14159·2)|: (0.9510562, 0.0000027, 0.9510578).
//  Chroma Warp 100: Y = 0.4445, V = −0.2143 (× 0.877), U = 0.1749 (× 0.492),
//    a = 0.4445·6.283 = 2.79279; V′, U′ turned, back: (0.742373, 0.328670, 0.259406).
//  Chroma Warp 0: a = 0, the round trip returns the input within 0.001.
//  Digital Trash 0: r16 = int(0.2·65535) = 13107 = 0x3333 → 0x3300 = 13056 →
//    0.1992218; g16 = 32767 = 0x7FFF → 0x7F00 | 0x7FF = 32767 → 0.4999924;
//    b16 = 52428 → 52428 → 0.8.
//  Analog Shred 10: e = 2, fmod(|(c − 0.5)·2 + 0.5|, 1): (0.1, 0.5, 0.1).
TEST(FloatColourStages, BendModesOnAFixedColour) {
  FloatColumns src(8, 8, Flat);
  struct Case {
    int32_t mode;
    double amount;
    Rgb want;
    float tol;
  };
  const Case cases[] = {
      {kova::kBendInvert, 50, {0.5f, 0.5f, 0.5f}, 1e-6f},
      {kova::kBendSolarize, 100, {0.2f, 0.5f, 0.2f}, 1e-6f},
      {kova::kBendSyncMash, 10, {0.2909297f, 0.5909297f, 0.8909297f}, 2e-6f},
      {kova::kBendFeedback, 50, {0.64f, 0.94f, 0.24f}, 2e-6f},
      {kova::kBendLumaFold, 10, {0.9510562f, 0.0000027f, 0.9510578f}, 2e-6f},
      {kova::kBendChromaWarp, 100, {0.742373f, 0.328670f, 0.259406f}, 5e-6f},
      {kova::kBendChromaWarp, 0, {0.2f, 0.5f, 0.8f}, 1e-3f},
      {kova::kBendDigitalTrash, 0, {13056.0f / 65535.0f, 0.4999924f, 0.8f}, 1e-7f},
      {kova::kBendAnalogShred, 10, {0.1f, 0.5f, 0.1f}, 2e-6f},
  };
  for (const Case& c : cases) {
    src.ctx.bendMode = c.mode;
    src.ctx.bendAmount = c.amount;
    PixelState s = src.At(3.0f, 3.0f, 0.2f, 0.5f, 0.8f);
    kova::ApplyBendColoursFloat(src.ctx, s);
    ExpectRgb(s, c.want, c.tol, "mode " + std::to_string(c.mode) + " at " + std::to_string(c.amount));
  }
}

// Digital Trash at amount 0 on grey 0.5: red keeps its high byte, 0x7F00/65535
// = 0.4961013; blue is only quantised, 0x7FFF/65535 = 0.4999924.
TEST(FloatColourStages, DigitalTrashAtAmountZero) {
  FloatColumns src(8, 8, Flat);
  src.ctx.bendMode = kova::kBendDigitalTrash;
  PixelState s = src.At(3.0f, 3.0f, 0.5f, 0.5f, 0.5f);
  kova::ApplyBendColoursFloat(src.ctx, s);
  EXPECT_NEAR(s.R, 0.4961013f, 1e-7f);
  EXPECT_NEAR(s.B, 0.4999924f, 1e-7f);
}

// Feedback at amount 50 without a trail frame, DC 10 %, texture 10 %, scramble
// 20 % at (fx, fy) = (3.5, 5.2), pixel (5, 3): the texture of xi 3, yi 5 is
// (6/255 + 1/255)·0.5 − 0.5 = −0.4862745, × 0.1; so the colour before the
// wrap is c + 0.1 − 0.0486275 = (0.2513725, 0.5513725, 0.8513725); p =
// (0.0754118 + 0.3308235 + 0.0851373)·0.5·2 = 0.4913725; wrapped: (0.742745,
// 0.042745, 0.342745); then the scramble (H(5, 3, timeValue) − 0.5)·0.2.
TEST(FloatColourStages, FeedbackWithoutTrailStillWrapsAndAddsOffsetTextureScramble) {
  FloatColumns src(8, 8, Flat);
  src.ctx.bendMode = kova::kBendFeedback;
  src.ctx.bendAmount = 50;
  src.ctx.bendDCOffset = 10;
  src.ctx.bendTexture = 10;
  src.ctx.bendScramble = 20;
  src.ctx.timeValue = 1234;
  PixelState s = src.At(3.5f, 5.2f, 0.2f, 0.5f, 0.8f);
  s.px = 5;
  s.py = 3;
  kova::ApplyBendColoursFloat(src.ctx, s);
  const float n = (kova::HashNoise(5, 3, 1234) - 0.5f) * 0.2f;
  auto clamp = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
  ExpectRgb(s, {clamp(0.742745f + n), clamp(0.042745f + n), clamp(0.342745f + n)}, 3e-6f, "feedback without trail");
}

// Edge brightness 50: at max(|tubeX|, |tubeY|) 0.96, b = 0.04/0.08 = 0.5, (3 −
// 1)·0.25 = 0.5, × 0.5 × 2 = 0.5 added; on RF k = 0.6, 0.6 added; at 0.92 or
// less nothing.
TEST(FloatColourStages, TubeEdgeBrightness) {
  FloatColumns src(8, 8, Flat);
  src.ctx.edgeBrightness = 50;
  struct Case {
    int32_t conn;
    float tubeX, tubeY, add;
  };
  const Case cases[] = {{2, 0.96f, 0.1f, 0.5f}, {2, -0.2f, -0.96f, 0.5f}, {1, 0.96f, 0.0f, 0.6f},
                        {2, 0.92f, 0.92f, 0.0f}, {1, 0.5f, -0.3f, 0.0f}};
  for (const Case& c : cases) {
    src.ctx.connType = c.conn;
    PixelState s = src.At(3.0f, 3.0f, 0.1f, 0.2f, 0.3f);
    s.tubeX = c.tubeX;
    s.tubeY = c.tubeY;
    kova::ApplyTubeEdgeBrightness(src.ctx, s);
    ExpectRgb(s, {0.1f + c.add, 0.2f + c.add, 0.3f + c.add}, 2e-6f, "at " + std::to_string(c.tubeX));
  }
}

// Sharpness 50 on c 0.5 between neighbours 0.2: (0.3 + 0.3)·k·0.5 + (0.6·k +
// 0.5). Composite k 0.5: 0.15 + 0.8 = 0.95; S-Video k 0.4: 0.12 + 0.74 = 0.86;
// RGB k 0.25: 0.075 + 0.65 = 0.725.
TEST(FloatColourStages, SharpnessByConnection) {
  FloatColumns src(3, 2, [](int32_t x) { return x == 1 ? 0.5f : 0.2f; });
  src.ctx.sharpness = 50;
  const std::pair<int32_t, float> cases[] = {{2, 0.95f}, {3, 0.86f}, {4, 0.725f}};
  for (const auto& [conn, want] : cases) {
    src.ctx.connType = conn;
    PixelState s = src.At(1.0f, 0.0f, 0.5f, 0.5f, 0.5f);
    kova::ApplySharpnessFloat(src.ctx, s);
    EXPECT_NEAR(s.G, want, 2e-6f) << "connection " << conn;
  }
}

// At beam gain 4 the main focused spot sizes with (4 − 1)·0.8 + 1 = 3.4, the
// ghost's with the clamped spot gain (3 − 1)·0.8 + 1 = 2.6: at x = 5 of columns
// x²/121 (c0 = 0.2066) the sizes are 0.702^1.2·2.5 + 1 = 2.64 and 0.537^1.2·2.5
// + 1 = 2.19 pixels, so the two spots' side taps read different columns; the ghost
// equals the spot at 2.6.
TEST(FloatColourStages, GhostSpotTakesTheClampedGain) {
  FloatColumns src(12, 6, [](int32_t x) { return float(x * x) / 121.0f; });
  src.ctx.beamGain = 4.0;
  src.ctx.bloom = 100;
  src.ctx.spotSigma = 1.0;
  PixelState s = src.At(5.0f, 3.0f, 0.0f, 0.0f, 0.0f);
  s.spotGain = 2.6f;
  const kova::BeamColour main = kova::BeamSpotPlain<kova::KernelFloat>(src.ctx, s, 5.0f, 3.0f);
  const kova::BeamColour ghost = kova::GhostColourFloat(src.ctx, s, 5.0f, 3.0f, 0.0f);
  const kova::BeamColour clamped = kova::FocusedSpot<kova::KernelFloat>(
      src.ctx, 5.0f, 3.0f, kova::SampleSource<kova::KernelFloat>(src.ctx, 5.0f, 3.0f), 2.6f, 1);
  EXPECT_EQ(ghost.g, clamped.g);
  EXPECT_GT(std::fabs(ghost.g - main.g), 1e-3f);
}

// The blue screen: with the wiring and glitch models idle the stage leaves the
// colour alone; at wire severity 1 the test (H − 0.5)·0.2 + 0 ≤ 0.1 always
// lies below sin(2t)·0.1 + 0.3 ≥ 0.2, so every pixel is blue (0.05, 0.05, 0.8)
// or snow at least 0.85 bright.
TEST(FloatColourStages, BlueScreenNeedsTheGateAndItsSnowIsBright) {
  FloatColumns src(8, 8, Flat);
  src.ctx.blueScreenEnable = true;
  PixelState idle = src.At(3.0f, 3.0f, 0.3f, 0.4f, 0.5f);
  kova::ApplySyncGlitchColourFloat(src.ctx, idle);
  ExpectRgb(idle, {0.3f, 0.4f, 0.5f}, 0.0f, "idle");

  int blue = 0, snow = 0;
  for (int32_t px = 0; px < 64; ++px) {
    PixelState s = src.At(3.0f, 3.0f, 0.3f, 0.4f, 0.5f);
    s.px = px;
    s.py = 7;
    s.t = 12.5f;
    s.wireSeverity = 1.0f;
    kova::ApplySyncGlitchColourFloat(src.ctx, s);
    if (s.R == 0.05f && s.G == 0.05f && s.B == 0.8f) {
      ++blue;
    } else {
      ++snow;
      EXPECT_GE(s.R, 0.85f);
      EXPECT_EQ(s.R, s.G);
      EXPECT_EQ(s.R, s.B);
    }
  }
  EXPECT_GT(blue, 0);
  EXPECT_GT(snow, 0);
}

// Glitch event 4 on (0.2, 0.5, 0.8), y = 0.4445: grey (y, y, y) when H(fi, 4,
// 111) < 0.5, else (1.5 y, 0.25, 0.4), green and blue halved from their own
// values (not 0.5 y = 0.22225). Without wiring the rest of the stage is a round
// trip through YIQ, whose rounded coefficients move a channel by less than 0.002.
// Of the fields 3 to 8 only field 6 has H(fi, 4, 111) below 0.5 (0.0528148, worked
// from the hash polynomial; the others 0.6965, 0.8635, 0.7084, 0.6361, 0.9363).
TEST(FloatColourStages, GlitchColourKillHalvesGreenAndBlue) {
  FloatColumns src(8, 8, Flat);
  for (float field : {3.0f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f}) {
    PixelState s = src.At(3.0f, 3.0f, 0.2f, 0.5f, 0.8f);
    s.glitchEvent = 4;
    s.fieldIndex = field;
    kova::ApplySyncGlitchColourFloat(src.ctx, s);
    const bool grey = field == 6.0f;
    const Rgb want = grey ? Rgb{0.4445f, 0.4445f, 0.4445f} : Rgb{0.66675f, 0.25f, 0.4f};
    ExpectRgb(s, want, 2e-3f, "field " + std::to_string(field));
  }
}

// With the wiring at severity 0.9 the colour comes back from YIQ unclamped.
// Pure red (Y 0.299, I 0.596, Q 0.212) at t 3.3, row 0: the chroma turns by
// 3.3 × 10 × 0.9 = 29.7 rad, then I and Q each gain j = (sin(16.5) × 0.5 + 0.5)
// × 1.5 × sin(0.6 px + 66) × 0.5; where 0.09 > H(px, 165, 0) the luma halves
// (columns 8, 11, 13, 26 and 30 of 0..31, worked from the hash polynomial).
// Blue leaves the range below 0 at every column; worked by hand:
TEST(FloatColourStages, GlitchColourMayLeaveTheRange) {
  FloatColumns src(8, 8, Flat);
  struct Case {
    int32_t px;
    Rgb want;
  };
  const Case cases[] = {
      {0, {0.027349f, 0.669419f, -0.895920f}},  {3, {-0.133024f, 0.762877f, -0.956632f}},
      {8, {0.051707f, 0.418603f, -0.979603f}},  {13, {-0.288005f, 0.616571f, -1.108206f}},
      {18, {0.199888f, 0.568872f, -0.830602f}}, {30, {0.007341f, 0.444457f, -0.996398f}},
  };
  for (const Case& c : cases) {
    PixelState s = src.At(3.0f, 3.0f, 1.0f, 0.0f, 0.0f);
    s.px = c.px;
    s.t = 3.3f;
    s.wireSeverity = 0.9f;
    kova::ApplySyncGlitchColourFloat(src.ctx, s);
    ExpectRgb(s, c.want, 2e-5f, "column " + std::to_string(c.px));
  }
}

// A flat float trail image of 0.4 (or black) behind a colour of 0.2.
struct TrailCase {
  FloatColumns src{8, 8, Flat};
  TestImage trail{8, 8, 8 * 16};
  explicit TrailCase(float level) {
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 0; x < 8; ++x) trail.SetPixel<float>(x, y, 1.0f, level, level, level);
    src.ctx.trailWorld = &trail.world;
    src.ctx.trailFormat = int32_t(kova::kFmtARGB32);
    src.ctx.trailValid = true;
    src.ctx.phosphorEnable = true;
    src.ctx.frameMs = 16.67;
    src.ctx.phosphorDecayR = src.ctx.phosphorDecayG = src.ctx.phosphorDecayB = 100;
    src.ctx.phosphor = 50;
  }
  float Run() const {
    PixelState s = src.At(3.0f, 3.0f, 0.2f, 0.2f, 0.2f);
    kova::ApplyPhosphorTrailFloat(src.ctx, s);
    return s.G;
  }
};

// w = exp(−16.67·2.3/100) = 0.681533; 0.2 + w·0.5·0.4 = 0.336307 (0.33631). A decay of
// 0.1 ms gives w 0; with afterglow 100 over a black trail w grows by 0.05 but
// multiplies a trail of 0.
TEST(FloatColourStages, PhosphorTrail) {
  TrailCase grey(0.4f);
  EXPECT_NEAR(grey.Run(), 0.336307f, 1e-6f);
  grey.src.ctx.phosphorDecayG = 0.1;
  EXPECT_EQ(grey.Run(), 0.2f);

  TrailCase black(0.0f);
  black.src.ctx.afterglowGain = 100;
  EXPECT_EQ(black.Run(), 0.2f);
}

// With noise 0 and RF off the chance is 0 and no frame bursts (the sample
// position never moves), whatever the beam gain (the 8-bit chance would be 0.1
// × beam gain); with noise 100 it is 0.4, and 0.06 of the frames burst.
TEST(FloatColourStages, BurstNeverFiresWithoutNoiseOrRf) {
  FloatColumns src(8, 8, Flat);
  src.ctx.beamGain = 4.0;
  src.ctx.rfStrength = 100;  // RF off: not read
  auto movedFrames = [&] {
    int moved = 0;
    for (int frame = 0; frame < 400; ++frame) {
      PixelState s = src.At(3.0f, 3.0f, 0.5f, 0.5f, 0.5f);
      s.tBase = (float(frame) + 0.5f) / 131.0f;
      kova::ApplyBurstSmearRfBandFloat(src.ctx, s);
      moved += s.fx != 3.0f ? 1 : 0;
    }
    return moved;
  };
  EXPECT_EQ(kova::InterferenceBurstChanceFloat(src.ctx), 0.0f);
  EXPECT_EQ(movedFrames(), 0);
  src.ctx.noise = 100;
  EXPECT_NEAR(kova::InterferenceBurstChanceFloat(src.ctx), 0.4f, 1e-7f);
  EXPECT_GT(movedFrames(), 0);
}

// m at wire severity 1, apl 0, black: k = min(0.35, 0.4) = 0.35, m = 0.48 ×
// 0.35 + 1 = 1.168 within [0.66, 1.47]. At severity 0, apl 0.48, black: k 0.08,
// level 0.432, m = 0.048 × 0.08 + 1 = 1.00384 (not exactly 1). Grey 0.5 at apl
// 0.48, severity 0, gainMul 1.5: level 0.482, m = 0.99984, 0.5 × 1.5 × m = 0.74988.
TEST(FloatColourStages, PictureLevelGain) {
  FloatColumns src(8, 8, Flat);
  EXPECT_NEAR(kova::PictureLevelGainFactor(src.ctx, 1.0f, 0.0f), 1.168f, 1e-6f);
  src.ctx.apl = 0.48;
  EXPECT_NEAR(kova::PictureLevelGainFactor(src.ctx, 0.0f, 0.0f), 1.00384f, 1e-6f);
  src.ctx.gainMul = 1.5;
  PixelState s = src.At(3.0f, 3.0f, 0.5f, 0.5f, 0.5f);
  kova::ApplyPictureLevelGain(src.ctx, s);
  ExpectRgb(s, {0.74988f, 0.74988f, 0.74988f}, 2e-6f, "grey");
}

// Thickness 2 (period 2 rows), opacity 1, no bloom or jitter: q = (cos(π fy)
// × 0.5 + 0.5)^(1/2): 1 at fy 0, 0 at fy 1, √0.5 = 0.7071 at fy 0.5.
TEST(FloatColourStages, CosineScanline) {
  FloatColumns src(8, 8, Flat);
  src.ctx.scanThickness = 2.0;
  src.ctx.invScanThickness = 0.5;
  src.ctx.scanOpacityN = 1.0;
  const std::pair<float, float> cases[] = {{0.0f, 1.0f}, {1.0f, 0.0f}, {0.5f, 0.7071068f}};
  for (const auto& [fy, want] : cases) {
    PixelState s = src.At(3.0f, fy, 0.8f, 0.8f, 0.8f);
    kova::ApplyCosineScanlineFloat(src.ctx, s);
    EXPECT_NEAR(s.R, 0.8f * want, 3e-6f) << "fy " << fy;
  }
}

// The wobble, bloom and raster bloom on: thickness 2, opacity 0.8, jitter 1 at
// frequency 2, bloom 20, raster bloom 50, grey 0.5 (L709 0.5), t 0.1, fy 0.3:
// wobble sin(0.5 + 0.06) = 0.5311862, pos 0.15 + 0.1062372 = 0.2562372,
// c = cos(2π pos) = −0.0391783, th = 2 + 0.5 × 0.5 × 0.3 = 2.075,
// q = (c/2 + 0.5)^(1/2.075) = 0.7023610, lift 0.2, factor 1 − (1 − q) × 0.8 ×
// 0.8 = 0.8095110: every channel 0.4047555. The span form (13 pixels, fy and
// colour varying, a negative and a NaN channel among them) gives each pixel the
// one-pixel form's bits on every vector target.
TEST(FloatColourStages, CosineScanlineWobbleBloomAndSpan) {
  FloatColumns src(8, 8, Flat);
  src.ctx.scanThickness = 2.0;
  src.ctx.invScanThickness = 0.5;
  src.ctx.scanOpacityN = 0.8;
  src.ctx.jitter = 1.0;
  src.ctx.jitterFreq = 2.0;
  src.ctx.bloom = 20.0;
  src.ctx.rasterBloom = 50.0;
  PixelState s = src.At(3.0f, 0.3f, 0.5f, 0.5f, 0.5f);
  s.t = 0.1f;
  kova::ApplyCosineScanlineFloat(src.ctx, s);
  ExpectRgb(s, {0.4047555f, 0.4047555f, 0.4047555f}, 3e-6f, "wobble, bloom and raster");

  constexpr int32_t kPixels = 13;
  PixelState one[kPixels], span[kPixels];
  for (int32_t i = 0; i < kPixels; ++i) {
    one[i] = src.At(float(i), 0.37f * float(i), 0.07f * float(i), 0.5f, 1.0f - 0.05f * float(i));
    one[i].t = 0.1f;
    if (i == 11) one[i].G = -0.4f;                                   // a negative channel
    if (i == 12) one[i].R = std::numeric_limits<float>::quiet_NaN();  // and a NaN one
    span[i] = one[i];
    kova::ApplyCosineScanlineFloat(src.ctx, one[i]);
  }
  auto expectSpanBits = [&](const char* target) {
    PixelState lanes[kPixels];
    std::copy(span, span + kPixels, lanes);
    kova::ApplyCosineScanlineFloatSpan(src.ctx, lanes, kPixels);
    for (int32_t i = 0; i < kPixels; ++i) {
      EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].R), std::bit_cast<uint32_t>(one[i].R)) << target << ", pixel " << i;
      EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].G), std::bit_cast<uint32_t>(one[i].G)) << target << ", pixel " << i;
      EXPECT_EQ(std::bit_cast<uint32_t>(lanes[i].B), std::bit_cast<uint32_t>(one[i].B)) << target << ", pixel " << i;
    }
  };
#if KOVA_HAVE_HWY
  for (const int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    expectSpanBits(hwy::TargetName(target));
  }
  hwy::SetSupportedTargetsForTest(0);
  hwy::GetChosenTarget().Update(hwy::SupportedTargets());
#else
  expectSpanBits("one float at a time");
#endif
}

// A mask pitch of 0.1 leaves the colour alone. A mask type outside 1-3 keeps
// the weights at 1; the lift keeps them at 1 (min(1, 1 + lift)); the moire
// sees base weights 1 and the model multiplies by f = (1 − s)·1.5 + 1 with s =
// 0.8·0.2^1.2·0.4 = 0.0463859, f = 2.4304212 (Realistic: weight 1), limited to 1.
TEST(FloatColourStages, PhosphorMaskGateAndOtherTypes) {
  FloatColumns src(16, 16, [](int32_t) { return 0.2f; });
  src.ctx.maskPitch = 0.1;
  src.ctx.maskModel = 2;
  src.ctx.maskType = 1;
  PixelState off = src.At(7.0f, 7.0f, 0.2f, 0.2f, 0.2f);
  kova::ApplyPhosphorMaskFloat(src.ctx, off);
  ExpectRgb(off, {0.2f, 0.2f, 0.2f}, 0.0f, "pitch 0.1");

  src.ctx.maskPitch = 3.0;
  for (int32_t type : {0, 4}) {
    src.ctx.maskType = type;
    PixelState s = src.At(7.0f, 7.0f, 0.2f, 0.2f, 0.2f);
    s.px = 7;
    s.py = 9;
    kova::ApplyPhosphorMaskFloat(src.ctx, s);
    float r = 0.2f, g = 0.2f, b = 0.2f;  // the moire over weights 1 on a flat source (detail 0)
    kova::ApplyMaskMoire(src.ctx, 16, 16, 7.0f, 9.0f, 1.0f, 3.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.2f, &r, &g, &b);
    ExpectRgb(s, {std::min(1.0f, r * 2.4304212f), std::min(1.0f, g * 2.4304212f), std::min(1.0f, b * 2.4304212f)},
              2e-6f, "type " + std::to_string(type));
    EXPECT_GT(s.R, 0.4f);
  }
}

// Tube physics, each control alone at 100 (a = 1):
//  aging at the screen centre (nx = ny = 0; the tube coordinates are not
//  read): k = 0.88, e = 0.04: (0.44 + 0.02, 0.44, 0.44 − 0.04);
//  channel sag on grey 0.5 (L 0.5): (0.5·0.94, 0.5·0.96, 0.5·0.98);
//  dynamic gamma at apl 0.5: exponent 1, skipped; at apl 1: (0.25 + 2.2)/2.2 =
//  1.1136364, 0.3^p = 0.2616394;
//  unevenness on white: red 1.05, not clamped.
TEST(FloatColourStages, TubePhysics) {
  FloatColumns src(8, 8, Flat);
  struct Case {
    const char* name;
    double KOVARenderContext::*field;
    double apl;
    float c;
    Rgb want;
  };
  const Case cases[] = {
      {"aging", &KOVARenderContext::tubeAging, 0.5, 0.5f, {0.46f, 0.44f, 0.40f}},
      {"sag", &KOVARenderContext::channelSag, 0.5, 0.5f, {0.47f, 0.48f, 0.49f}},
      {"gamma at 0.5", &KOVARenderContext::dynamicGamma, 0.5, 0.3f, {0.3f, 0.3f, 0.3f}},
      {"gamma at 1", &KOVARenderContext::dynamicGamma, 1.0, 0.3f, {0.2616394f, 0.2616394f, 0.2616394f}},
      {"unevenness", &KOVARenderContext::phosphorUnevenness, 0.5, 1.0f, {1.05f, 1.0f, 0.97f}},
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx = src.ctx;
    ctx.*c.field = 100;
    ctx.apl = c.apl;
    PixelState s = src.At(3.0f, 3.0f, c.c, c.c, c.c);
    s.tubeX = 0.9f;  // the aging follows the screen, not the tube
    kova::ApplyTubePhysicsFloat(ctx, s);
    ExpectRgb(s, c.want, 2e-6f, c.name);
  }
}

// Grain is clamped from below only: on white, the pixels whose grain is
// positive end above 1.
TEST(FloatColourStages, GrainMayExceedOne) {
  FloatColumns src(8, 8, Flat);
  float most = 0.0f;
  for (int32_t px = 0; px < 32; ++px) {
    PixelState s = src.At(3.0f, 3.0f, 1.0f, 1.0f, 1.0f);
    s.px = px;
    s.py = 5;
    kova::ApplyGrainFloat(src.ctx, s);
    most = std::max(most, s.B);
  }
  EXPECT_GT(most, 1.0f);
  EXPECT_LE(most, 1.0f + 1.1f * 0.006f);
}

}  // namespace
