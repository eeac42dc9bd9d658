// The procedural phosphor mask (MaskPatternWeights) and the moire against the
// viewer's display (ApplyMaskMoire), with values worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/MaskPattern.h"

namespace {

struct W {
  float r, g, b;
};

W Weights(int32_t type, float x, float y, float pitch, float sharpness) {
  W w{-1.0f, -1.0f, -1.0f};
  kova::MaskPatternWeights(type, x, y, pitch, sharpness, &w.r, &w.g, &w.b);
  return w;
}

void ExpectWeights(const W& got, const W& want, const char* what) {
  EXPECT_NEAR(got.r, want.r, 1e-5f) << what;
  EXPECT_NEAR(got.g, want.g, 1e-5f) << what;
  EXPECT_NEAR(got.b, want.b, 1e-5f) << what;
}

TEST(MaskPatternWeights, ApertureGrilleStripeCentre) {
  // Sharpness 1: s = 0.05; f = 0.5: green d = 0 → 1, red and blue d = 0.334 > 0.2165 → 0;
  // k = 0.8 + 0.2 = 1, at any height.
  for (float y : {0.0f, 3.3f, -7.9f}) ExpectWeights(Weights(2, 0.5f, y, 1.0f, 1.0f), {0.0f, 1.0f, 0.0f}, "grille");
  // Sharpness 0: k = 0.8; red centre f = 0.166 → 0.8.
  EXPECT_NEAR(Weights(2, 2.166f, 0.0f, 1.0f, 0.0f).r, 0.8f, 1e-5f);
}

TEST(MaskPatternWeights, DotAndSlotValuesByHand) {
  // Dot triad, sharpness 0.5: s = 0.1, w = 0.3. x = 0.8 on row 0 with v' = 0.05:
  //   red d = |0.8 − 0.166| = 0.634 → 0.366: S((0.366 − 0.4)/−0.2) = S(0.17) = 0.076874
  //   green d = 0.3: S(0.5) = 0.5; blue d = 0.033: 1
  //   k = Smoothstep(0.48, 0.40, 0.45) = S(0.375) = 0.316406
  ExpectWeights(Weights(1, 0.8f, 0.05f / 1.1547f, 1.0f, 0.5f), {0.024323f, 0.158203f, 0.316406f}, "dot");
  // Slot mask, sharpness 0: s = 0.15, w = 0.1665. x = 1.3, y = 1.2: row 1 is odd,
  // f = fmod(0.3 + 0.5, 1) = 0.8: red d = 0.366 → 0; green d = 0.3: S(0.055) = 0.008742;
  // blue d = 0.033: S(0.945) = 0.991258; k = Smoothstep(0.45, 0.40, 0.3) = 1.
  ExpectWeights(Weights(3, 1.3f, 1.2f, 1.0f, 0.0f), {0.0f, 0.008742f, 0.991258f}, "slot");
  // y = 1.93: k = Smoothstep(0.45, 0.40, 0.43) = S(0.4) = 0.352.
  ExpectWeights(Weights(3, 1.3f, 1.93f, 1.0f, 0.0f), {0.0f, 0.003077f, 0.348923f}, "slot gap");
  // Even slot row 0: no half-cell shift, f = 0.3.
  ExpectWeights(Weights(3, 1.3f, 0.5f, 1.0f, 0.0f), Weights(3, 1.8f, 1.5f, 1.0f, 0.0f), "slot rows");
}

TEST(MaskPatternWeights, DotRowsAlternateByHalfACell) {
  // Row centres v' = 0.5 (row 0) and 1.5 (row 1): the odd row is the even row moved half a cell.
  const float y0 = 0.5f / 1.1547f, y1 = 1.5f / 1.1547f;
  for (float x : {0.0f, 0.166f, 0.3f, 0.5f, 0.9f}) {
    ExpectWeights(Weights(1, x + 0.5f, y1, 1.0f, 0.3f), Weights(1, x, y0, 1.0f, 0.3f), "odd row");
  }
  // At a green centre the two rows differ: green lit on row 0, dark on row 1.
  EXPECT_NEAR(Weights(1, 0.5f, y0, 1.0f, 0.3f).g, 1.0f, 1e-5f);
  EXPECT_NEAR(Weights(1, 0.5f, y1, 1.0f, 0.3f).g, 0.0f, 1e-5f);
  // Row boundaries (|v' − row − 0.5| ≥ 0.48) give 0 in every channel.
  for (float vd : {0.0f, 1.0f, 2.0f, 0.99f, 1.01f}) ExpectWeights(Weights(1, 0.5f, vd / 1.1547f, 1.0f, 0.3f), {0, 0, 0}, "boundary");
}

TEST(MaskPatternWeights, PitchOneOnDividedCoordinatesEqualsThePitch) {
  const float p = 3.0f;
  for (int32_t type : {1, 2, 3})
    for (float x : {0.4f, 4.2f, 7.7f, -2.9f})
      for (float y : {0.1f, 5.5f, -3.2f}) {
        const W a = Weights(type, x / p, y / p, 1.0f, 0.4f), b = Weights(type, x, y, p, 0.4f);
        EXPECT_EQ(a.r, b.r);
        EXPECT_EQ(a.g, b.g);
        EXPECT_EQ(a.b, b.b);
      }
}

TEST(MaskPatternWeights, OneScratchForTwoWeights) {
  const W all = Weights(1, 0.8f, 0.05f / 1.1547f, 1.0f, 0.5f);
  float one = 0.0f, scratch = 0.0f;
  kova::MaskPatternWeights(1, 0.8f, 0.05f / 1.1547f, 1.0f, 0.5f, &scratch, &one, &scratch);
  EXPECT_EQ(one, all.g);
  kova::MaskPatternWeights(1, 0.8f, 0.05f / 1.1547f, 1.0f, 0.5f, &one, &scratch, &scratch);
  EXPECT_EQ(one, all.r);
  kova::MaskPatternWeights(1, 0.8f, 0.05f / 1.1547f, 1.0f, 0.5f, &scratch, &scratch, &one);
  EXPECT_EQ(one, all.b);
}

kova::KOVARenderContext MoireContext() {
  kova::KOVARenderContext ctx{};
  ctx.maskType = 2;
  ctx.maskSharpness = 0.5;
  return ctx;
}

TEST(ApplyMaskMoire, OneValueAtFullHd) {
  // outW 1920 (vpA = 1920/1080 = 1.777778, vpB = 1920/1179 = 1.628499), outH 1080,
  // (x, y) = (100.3, 50.7), pitch 3, grille at sharpness 0.5, t = 0 (time scale 0):
  //   nyq = 0.991145; grid phases fx = 0.258750, fy = 0.566531
  //   A = (0.058333, 0.877972, 0.9), B = (0, 0, 0.9), bB = 0.425269
  //   viewer filtered (0.201303, 0.465932, 0.703858)
  //   base (0.5, 0.6, 0.4), baseY = 0.564, strength = (0.18 + 0.52·0.991145)·0.5·0.675·min(1, 0.57)
  //     = 0.133777; amount = (filtered − base)/0.564·strength
  //   → channels 0.5 + (−0.070811, −0.031783, +0.072035)
  const kova::KOVARenderContext ctx = MoireContext();
  float r = 0.5f, g = 0.5f, b = 0.5f;
  kova::ApplyMaskMoire(ctx, 1920, 1080, 100.3f, 50.7f, 1.0f, 3.0f, 0.5f, 0.6f, 0.4f, 0.3f, 0.5f, &r, &g, &b);
  EXPECT_NEAR(r, 0.429189f, 1e-5f);
  EXPECT_NEAR(g, 0.468217f, 1e-5f);
  EXPECT_NEAR(b, 0.572035f, 1e-5f);
}

TEST(ApplyMaskMoire, BoundedAndInRangeOverASweep) {
  kova::KOVARenderContext ctx = MoireContext();
  ctx.timeValue = 123;
  ctx.timeScale = 24;
  float largest = 0.0f;
  for (int32_t type : {1, 2, 3}) {
    ctx.maskType = type;
    for (float pitch : {1.0f, 2.0f, 3.5f, 5.0f})
      for (float lum : {0.2f, 0.7f, 1.0f})
        for (int32_t i = 0; i < 60; ++i) {
          const float x = 13.7f * float(i), y = 7.3f * float(i);
          const float in[3] = {float(i % 5) * 0.25f, 0.5f, 1.0f - float(i % 3) * 0.5f};
          float c[3] = {in[0], in[1], in[2]};
          // Base weights near 0 make the alias largest: it must still be bounded.
          kova::ApplyMaskMoire(ctx, 1920, 1080, x, y, 1.0f, pitch, 0.05f, 0.0f, 0.1f, 1.0f, lum, &c[0], &c[1], &c[2]);
          for (int k = 0; k < 3; ++k) {
            EXPECT_LE(std::fabs(c[k] - in[k]), 0.22f + 1e-6f);
            EXPECT_GE(c[k], 0.0f);
            EXPECT_LE(c[k], 1.0f);
            largest = std::max(largest, std::fabs(c[k] - in[k]));
          }
        }
  }
  EXPECT_GT(largest, 0.2f);  // the sweep does reach the bound
  // Channels that come in outside 0..1 leave inside it.
  float r = -0.3f, g = 1.4f, b = 0.5f;
  kova::ApplyMaskMoire(ctx, 1920, 1080, 5.0f, 5.0f, 1.0f, 3.0f, 0.5f, 0.5f, 0.5f, 0.2f, 0.5f, &r, &g, &b);
  EXPECT_GE(r, 0.0f);
  EXPECT_LE(g, 1.0f);
}

TEST(ApplyMaskMoire, NothingFromScaleTwoAndAHalf) {
  const kova::KOVARenderContext ctx = MoireContext();
  for (float scale : {2.5f, 3.0f, 4.0f})
    for (int32_t i = 0; i < 20; ++i) {
      float r = 0.3f, g = 0.6f, b = 0.9f;
      kova::ApplyMaskMoire(ctx, 1920, 1080, 11.3f * float(i), 5.1f * float(i), scale, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f,
                           1.0f, &r, &g, &b);
      EXPECT_EQ(r, 0.3f);
      EXPECT_EQ(g, 0.6f);
      EXPECT_EQ(b, 0.9f);
    }
  // At 2.0 half the strength remains: something moves.
  float r = 0.5f, g = 0.5f, b = 0.5f;
  kova::ApplyMaskMoire(ctx, 1920, 1080, 100.3f, 50.7f, 2.0f, 3.0f, 0.5f, 0.6f, 0.4f, 0.3f, 0.5f, &r, &g, &b);
  EXPECT_NEAR(r, 0.5f - 0.070811f / 2, 1e-5f);
}

TEST(ApplyMaskMoire, StandsStillWithTimeScaleZero) {
  kova::KOVARenderContext ctx = MoireContext();
  auto run = [&](int32_t timeValue, int32_t timeScale) {
    ctx.timeValue = timeValue;
    ctx.timeScale = timeScale;
    float r = 0.5f, g = 0.5f, b = 0.5f;
    kova::ApplyMaskMoire(ctx, 1920, 1080, 100.3f, 50.7f, 1.0f, 3.0f, 0.5f, 0.6f, 0.4f, 0.3f, 0.5f, &r, &g, &b);
    return r + 10.0f * g + 100.0f * b;
  };
  EXPECT_EQ(run(0, 0), run(500000, 0));
  EXPECT_NE(run(0, 10), run(500, 10));  // with a time scale the grids drift
}

}  // namespace
