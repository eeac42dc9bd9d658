// The 8-bit kernel's phosphor mask: the switch-off, the gun positions with the
// odd-row shift, the mask models on known weights, and the brightness
// compensation that keeps white white.
#include <gtest/gtest.h>

#include "engine/stages/MaskPattern.h"
#include "engine/stages/PhosphorMask.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace {

using kova_test::Source8;

TEST(PhosphorMask, PitchOfATenthOrLessRemovesEverything) {
  Source8 src(8, 8);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.maskType = 2;
  ctx.maskModel = 2;
  ctx.bloom = 50;
  for (double pitch : {0.1, 0.0, -3.0}) {
    ctx.maskPitch = pitch;
    kova::PixelState s = kova_test::BegunStateAt(ctx, 3, 3, 0.3f, 0.6f, 0.9f);
    kova::ApplyPhosphorMask8(ctx, s);
    EXPECT_EQ(s.R, 0.3f) << pitch;  // no weights, no moire, no compensation gain
    EXPECT_EQ(s.G, 0.6f) << pitch;
    EXPECT_EQ(s.B, 0.9f) << pitch;
  }
  ctx.maskPitch = 0.11;  // just above: the compensation alone already changes the colour
  kova::PixelState s = kova_test::BegunStateAt(ctx, 3, 3, 0.3f, 0.6f, 0.9f);
  kova::ApplyPhosphorMask8(ctx, s);
  EXPECT_NE(s.G, 0.6f);
}

TEST(PhosphorMask, ModelsOnKnownWeights) {
  // Weights (0.2, 0.5, 0.8), compensation 1.3, colour (0.5, 0.6, 0.9):
  //   Classic: v = 0.5 → × 0.65; Grayscale: v = 0.04252 + 0.3576 + 0.05776 = 0.45788 → × 0.595244;
  //   Realistic (2 and anything else): (0.5·1.3·0.2, 0.6·1.3·0.5, 0.9·1.3·0.8).
  struct Case {
    int32_t model;
    float r, g, b;
  };
  const Case cases[] = {{1, 0.325f, 0.39f, 0.585f},
                        {3, 0.297622f, 0.357146f, 0.535720f},
                        {2, 0.13f, 0.39f, 0.936f},
                        {0, 0.13f, 0.39f, 0.936f}};
  for (const Case& c : cases)
    for (auto order : {kova::MaskGainOrder::kCompensationFirst, kova::MaskGainOrder::kMixedWeightFirst}) {
      float r = 0.5f, g = 0.6f, b = 0.9f;
      kova::ApplyMaskModel(c.model, 1.3f, {0.2f, 0.5f, 0.8f}, order, r, g, b);
      EXPECT_NEAR(r, c.r, 1e-6f) << c.model;
      EXPECT_NEAR(g, c.g, 1e-6f) << c.model;
      EXPECT_NEAR(b, c.b, 1e-6f) << c.model;
    }
  // Limited to 1 above, not clamped below.
  float r = 1.0f, g = -0.2f, b = 0.9f;
  kova::ApplyMaskModel(2, 1.3f, {0.9f, 0.5f, 0.9f}, kova::MaskGainOrder::kCompensationFirst, r, g, b);
  EXPECT_EQ(r, 1.0f);  // 1.17
  EXPECT_NEAR(g, -0.13f, 1e-6f);
  EXPECT_EQ(b, 1.0f);  // 1.053
}

TEST(PhosphorMask, GunsAndTheOddRowShift) {
  // Convergence 2 px along 90°, static (speed 0): cx = 0, cy = 2. With proConv (1, 0.5)
  // and pe 2: green (x, y)/2; red (x + 1, y + 2.5)/2; blue (x − 1, y − 2.5)/2.
  Source8 src(4, 4);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.convStrength = 2.0;
  ctx.convAngle = 90.0;
  float cx = 1.0f, cy = 1.0f;
  kova::ConvergenceOffset(ctx, 3.0f, &cx, &cy);
  EXPECT_NEAR(cx, 0.0f, 1e-5f);
  EXPECT_NEAR(cy, 2.0f, 1e-6f);
  const kova::MaskGuns g = kova::MaskGunPositions(10.0f, 4.0f, 1.0f, 0.5f, cx, cy, 2.0f);
  EXPECT_NEAR(g.rx, 5.5f, 1e-5f);
  EXPECT_NEAR(g.ry, 3.25f, 1e-6f);
  EXPECT_EQ(g.gx, 5.0f);
  EXPECT_EQ(g.gy, 2.0f);
  EXPECT_NEAR(g.bx, 4.5f, 1e-5f);
  EXPECT_NEAR(g.by, 0.75f, 1e-6f);
  // A moving convergence swings with sin(tBase·speed·2π): a quarter turn gives the full offset.
  ctx.convSpeed = 0.25;
  kova::ConvergenceOffset(ctx, 1.0f, &cx, &cy);
  EXPECT_NEAR(cy, 2.0f, 1e-5f);

  // Dot triad and slot mask shift a gun half a cell when floor(its y) is odd,
  // negative odd rows included; the grille never shifts; other types weigh 1.
  auto own = [](int32_t type, float x, float y, int channel) {
    float w[3];
    kova::MaskPatternWeights(type, x, y, 1.0f, 0.3f, &w[0], &w[1], &w[2]);
    return w[channel];
  };
  for (int32_t type : {1, 3}) {
    for (float y : {1.5f, -0.5f, -2.7f, 3.2f}) {  // odd floors: 1, −1, −3, 3
      const kova::MaskWeights w = kova::MaskWeightsAtGuns(type, 0.3f, {0.1f, y, 0.4f, y, 0.7f, y});
      EXPECT_EQ(w.r, own(type, 0.6f, y, 0)) << type << " " << y;
      EXPECT_EQ(w.g, own(type, 0.9f, y, 1)) << type << " " << y;
      EXPECT_EQ(w.b, own(type, 1.2f, y, 2)) << type << " " << y;
    }
    for (float y : {0.5f, -1.5f, 2.2f}) {  // even floors: 0, −2, 2
      const kova::MaskWeights w = kova::MaskWeightsAtGuns(type, 0.3f, {0.1f, y, 0.4f, y, 0.7f, y});
      EXPECT_EQ(w.g, own(type, 0.4f, y, 1)) << type << " " << y;
    }
  }
  const kova::MaskWeights grille = kova::MaskWeightsAtGuns(2, 0.3f, {0.1f, -0.5f, 0.4f, -0.5f, 0.7f, -0.5f});
  EXPECT_EQ(grille.g, own(2, 0.4f, -0.5f, 1));
  const kova::MaskWeights none = kova::MaskWeightsAtGuns(4, 0.3f, {0.1f, 0.5f, 0.4f, 0.5f, 0.7f, 0.5f});
  EXPECT_EQ(none.r, 1.0f);
  EXPECT_EQ(none.g, 1.0f);
  EXPECT_EQ(none.b, 1.0f);
}

// The render at a third of the resolution (d = 3), where the moire adds nothing.
kova::KOVARenderContext CompensationContext(Source8& src) {
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.downsampleFactor = 3;
  ctx.maskPitch = 3.0;
  ctx.maskSharpness = 0.5;
  ctx.bloom = 100;
  return ctx;
}

TEST(PhosphorMask, CompensationAtFullFill) {
  // Grey 0.6, bloom 100: fill = min(0.95, 0.6^1.2·2 = 1.083) = 0.95; f = 0.76, h = 0.24;
  // compensation 0.24·1.5 + 1 = 1.36. Type 4 (no pattern): weights min(1, 0.24 + 0.76 + 0.05) = 1.
  Source8 src(8, 8);
  kova::KOVARenderContext ctx = CompensationContext(src);
  ctx.maskType = 4;
  ctx.maskModel = 1;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 2, 2, 0.6f, 0.6f, 0.6f);
  kova::ApplyPhosphorMask8(ctx, s);
  EXPECT_NEAR(s.R, 0.816f, 1e-5f);  // 0.6 × 1.36
  EXPECT_NEAR(s.B, 0.816f, 1e-5f);
}

TEST(PhosphorMask, WhiteStaysWhite) {
  // White: fill 0.95, lift e2 = 0.05 + 0.02, so every weight is at least
  // 0.24·0 + 0.76 + 0.07 = 0.83 and 1.36 × 0.83 > 1 in every model.
  Source8 src(8, 8);
  kova::KOVARenderContext ctx = CompensationContext(src);
  for (int32_t type : {1, 2, 3})
    for (int32_t model : {1, 2, 3}) {
      ctx.maskType = type;
      ctx.maskModel = model;
      for (int32_t i = 0; i < 8; ++i) {
        kova::PixelState s = kova_test::BegunStateAt(ctx, i, (i * 3) % 8, 1.0f, 1.0f, 1.0f);
        kova::ApplyPhosphorMask8(ctx, s);
        EXPECT_EQ(s.R, 1.0f) << type << " " << model << " " << i;
        EXPECT_EQ(s.G, 1.0f) << type << " " << model << " " << i;
        EXPECT_EQ(s.B, 1.0f) << type << " " << model << " " << i;
      }
    }
}

TEST(PhosphorMask, GrilleOnAMidGreyByHand) {
  // Grey 0.2 at mask position (1.5, 0) (x = 1.5 at pitch 3 is f = 0.5: the green stripe
  // centre), grille at sharpness 1, bloom 0, d = 3 (no moire), Realistic:
  //   fill = 0.2^1.2·0.4 = 0.057982; f = 0.046386; h = 0.953614; e2 = 0.02
  //   wR = wB = 0·h + f + 0.02 = 0.066386; wG = min(1, h + f + 0.02) = 1
  //   compensation h·1.5 + 1 = 2.430421 → (0.032269, 0.486084, 0.032269)
  Source8 src(8, 8);
  kova::KOVARenderContext ctx = CompensationContext(src);
  ctx.bloom = 0;
  ctx.maskType = 2;
  ctx.maskModel = 2;
  ctx.maskSharpness = 1.0;
  ctx.outputOriginX = 0;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 0, 0, 0.2f, 0.2f, 0.2f);
  s.maskX = 1.5f;
  kova::ApplyPhosphorMask8(ctx, s);
  EXPECT_NEAR(s.R, 0.032269f, 2e-6f);
  EXPECT_NEAR(s.G, 0.486084f, 2e-6f);
  EXPECT_NEAR(s.B, 0.032269f, 2e-6f);
}

}  // namespace
