// The beam skirt: how many taps it reaches, the heavier right side, the core
// that blurs without any skirt gain, and one pixel worked out by hand.
#include <gtest/gtest.h>

#include "engine/stages/BeamSkirt.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace {

using kova_test::Source8;

// Runs the 8-bit skirt at (x, y) of ctx's source on a pixel of colour (c, c, c); returns red.
float SkirtRed(const kova::KOVARenderContext& ctx, int32_t x, int32_t y, float c) {
  kova::PixelState s = kova_test::BegunStateAt(ctx, x, y, c, c, c);
  kova::ApplyBeamSkirt<kova::Kernel8>(ctx, s, kova::SampleCross<kova::Kernel8>(ctx, s, s.fx, s.fy), kova::kBeamSkirt8);
  return s.R;
}

TEST(BeamSkirt, ReachesHalfTheTapCountOnEachSide) {
  // A black line with one white column at offset `at` from the pixel: it shows in
  // the pixel exactly when the skirt reaches that far (tapCount/2 taps each side).
  struct Case {
    int32_t tapCount, at;
    bool reaches;
  };
  const Case cases[] = {{3, 1, true},   {3, -1, true},  {3, 2, false},  {3, -2, false}, {5, 2, true},
                        {5, 3, false},  {13, 6, true},  {13, -6, true}, {13, 7, false}, {13, -7, false}};
  for (const Case& c : cases) {
    Source8 src(24, 3);
    src.SetColumn(12 + c.at, 255, 255, 255);
    kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
    ctx.spotSigma = 0.01;  // a wide core, so that even the sixth tap weighs clearly
    ctx.tapCount = c.tapCount;
    const float r = SkirtRed(ctx, 12, 1, 0.0f);
    if (c.reaches)
      EXPECT_GT(r, 0.01f) << c.tapCount << " " << c.at;
    else
      EXPECT_EQ(r, 0.0f) << c.tapCount << " " << c.at;
  }
}

TEST(BeamSkirt, CoreBlursWithoutSkirtGain) {
  // beamSkirtGain 0, white column right of a black pixel: L = 0, gv = 0, gs = 3;
  // k = 0.5 / 0.85 = 0.588235; w = exp(−k) = 0.555306 (the core alone);
  // red = 1.25 w / (1 + 2w) = 0.694133 / 2.110613 = 0.328877.
  Source8 src(9, 5);
  src.SetColumn(5, 255, 255, 255);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.beamSkirtGain = 0.0;
  EXPECT_NEAR(SkirtRed(ctx, 4, 2, 0.0f), 0.328877f, 2e-6f);
}

TEST(BeamSkirt, RightSideWeighsOnePlusA) {
  // The same white column one pixel right or left: the two results differ only by
  // the side factors, (1 + a) / (1 − a), a = min(0.25, 0.15·beamGain + 0.1).
  struct Case {
    double beamGain;
    float ratio;
  };
  for (const Case& c : {Case{0.0, 1.1f / 0.9f}, Case{1.0, 1.25f / 0.75f}, Case{3.0, 1.25f / 0.75f}}) {
    Source8 right(9, 5), left(9, 5);
    right.SetColumn(5, 255, 255, 255);
    left.SetColumn(3, 255, 255, 255);
    kova::KOVARenderContext ctxR = kova_test::SkirtMaskContext(right), ctxL = kova_test::SkirtMaskContext(left);
    ctxR.beamGain = ctxL.beamGain = c.beamGain;
    ctxR.beamSkirtGain = ctxL.beamSkirtGain = 40.0;
    const float r = SkirtRed(ctxR, 4, 2, 0.0f), l = SkirtRed(ctxL, 4, 2, 0.0f);
    ASSERT_GT(l, 0.0f);
    EXPECT_NEAR(r / l, c.ratio, 1e-5f) << c.beamGain;
  }
}

TEST(BeamSkirt, OnePixelByHand) {
  // Grey 0.2 pixel at x = 4, black except a white column at x = 5; tapCount 3,
  // spotSigma 0.5, beamGain 1, beamSkirtGain 50.
  //   cross: l = u = d = 0, r = white: gv = 0, gs = 3; L = 0.2
  //   k = max(0.001, (0.6·0.2 + 1)·0.5) / (0·0.3 + 0.85) = 0.56 / 0.85 = 0.658824
  //   g = (min(1, 3)·0.3 + 0.7)·0.5 = 0.5; a = min(0.25, 0.25) = 0.25
  //   w = exp(−0.25k)·g + exp(−k) = 0.848143·0.5 + 0.517480 = 0.941531
  //   right weight 1.25w = 1.176914, left 0.75w = 0.706148
  //   red = (0.2 + 1.176914·1 + 0.706148·0) / (1 + 1.176914 + 0.706148) = 0.477587
  Source8 src(9, 5);
  src.SetColumn(5, 255, 255, 255);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.beamSkirtGain = 50.0;
  EXPECT_NEAR(SkirtRed(ctx, 4, 2, 0.2f), 0.477587f, 2e-6f);
}

TEST(BeamSkirt, SixteenBitShapeWeighsTheWideTermByLuma) {
  // The 16-bit kernel's shape on the same pixel: g = 0.5·(0.2·0.3 + 0.7) = 0.38,
  // w = exp(−0.2k)·g + exp(−k) = 0.876547·0.38 + 0.517480 = 0.850548;
  // red = (0.2 + 1.25w) / (1 + 2w) = 1.263185 / 2.701096 = 0.467656.
  Source8 src(9, 5);
  src.SetColumn(5, 255, 255, 255);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.beamSkirtGain = 50.0;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 4, 2, 0.2f, 0.2f, 0.2f);
  kova::ApplyBeamSkirt<kova::Kernel8>(ctx, s, kova::SampleCross<kova::Kernel8>(ctx, s, s.fx, s.fy),
                                      kova::BeamSkirtShape{0.2f, true});
  EXPECT_NEAR(s.R, 0.467656f, 2e-6f);
}

}  // namespace
