// The circuit-bend colour modes of the 8-bit kernel, driven through the whole
// skirt-and-trail group on a flat picture of the pixel's own colour (so that the
// skirt and the other blends leave the colour as it is): the mode table, the
// feedback of the trail image, texture, scramble and Digital Trash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestImage.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/base/HashNoise.h"
#include "engine/kernels/PixelStages8.h"
#include "tests/engine/stages/SkirtMaskFixture.h"
#include "platform/ae/FourCC.h"

namespace {

using kova_test::Source8;

// The flat colour (51, 153, 204) = (0.2, 0.6, 0.8).
constexpr float kR = 51.0f / 255.0f, kG = 153.0f / 255.0f, kB = 204.0f / 255.0f;

struct Bent {
  float r, g, b;
};

// After the bend colours the group's power-up colour split, at its floor 10 s
// after power-up (q = exp(−4)), mixes the flat source's red and blue back in by
// a = 0.06·exp(−4) = 0.0010989.
const float kSplit = 0.06f * std::exp(-4.0f);

Bent AfterSplit(const Bent& bent) {
  return {kR * kSplit + (1.0f - kSplit) * bent.r, bent.g, kB * kSplit + (1.0f - kSplit) * bent.b};
}

Bent RunGroup(const kova::KOVARenderContext& ctx, int32_t x, int32_t y) {
  kova::PixelState s = kova_test::BegunStateAt(ctx, x, y, kR, kG, kB);
  kova::StageBeamSkirtTrail(ctx, s);
  return {s.R, s.G, s.B};
}

void ExpectBent(const Bent& got, const Bent& bent, const std::string& what, float tolerance = 2e-6f) {
  const Bent want = AfterSplit(bent);
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST(CircuitBendColour, ModeTableOnAFlatPicture) {
  struct Case {
    int32_t mode;
    double amount, dc;  // percent
    Bent want;
  };
  const Case cases[] = {
      {1, 50, 10, {0.2f, 0.6f, 0.8f}},             // Off: not even the DC offset
      {2, 100, 0, {0.8f, 0.4f, 0.2f}},             // Invert: 1 − c
      {2, 50, 0, {0.5f, 0.5f, 0.5f}},              // (1 − c)·0.5 + 0.5c
      {3, 100, 0, {0.2f, 0.4f, 0.2f}},             // Solarize, th 0.5: 0.6 and 0.8 fold
      {3, 100, 10, {0.3f, 0.3f, 0.1f}},            // +0.1 → 0.3, 0.7, 0.9; th 0.48
      {4, 100, 0, {0.233333f, 0.566667f, 0.866667f}},  // Sync Mash: b = 1.6/3 − 0.5 = 0.033333
      {5, 100, 10, {0.3f, 0.7f, 0.9f}},            // Feedback without a trail: DC only
      {6, 20, 0, {0.4f, 0.8f, 0.4f}},              // Luma Fold, e = 2: 0.4, 1.2 → 0.8, 1.6 → 0.4
      {6, 100, 0, {0.8f, 1.0f, 1.0f}},             // e = 6: 1.2 → 0.8, 3.6 → |−1.6|, 4.8 → |−2.8|, clamped
      // Chroma Warp, amount 0.1: Y = 0.5032, V = −0.265906, U = 0.146026, angle 0.5032:
      // V′ = −0.162528, U′ = 0.256153 → 0.317919, 0.496448, 1.023703 (clamped)
      {7, 10, 0, {0.317919f, 0.496448f, 1.0f}},
      {9, 20, 0, {0.6f, 0.2f, 0.6f}},              // Analog Shred: |(c − 0.5)·2|
      {9, 20, 20, {0.4f, 0.4f, 0.8f}},             // +0.2, m = 0.6: |(c − 0.6)·2|
      {2, 100, 50, {0.3f, 0.0f, 0.0f}},            // 0.7, 1.1, 1.3 inverted: 0.3, −0.1, −0.3, clamped
      {10, 100, 10, {0.3f, 0.7f, 0.9f}},           // an unknown mode: DC only
  };
  for (const Case& c : cases) {
    Source8 src(8, 8, 51, 153, 204);
    kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
    ctx.bendMode = c.mode;
    ctx.bendAmount = c.amount;
    ctx.bendDCOffset = c.dc;
    ExpectBent(RunGroup(ctx, 4, 4), c.want,
               "mode " + std::to_string(c.mode) + " amount " + std::to_string(c.amount) + " dc " +
                   std::to_string(c.dc));
  }
}

TEST(CircuitBendColour, FeedbackWithoutTrailAppliesOnlyOffsetTextureAndScramble) {
  // At (5, 3): texture v = ((3 ^ 5) & 255)/255·0.5 + ((3 & 5) & 255)/255·0.5 − 0.5
  //          = 6/510 + 1/510 − 0.5 = −0.486275; tex 0.1 adds −0.0486275.
  // Scramble 0.2 adds (H(5, 3, timeValue) − 0.5)·0.2, the hash seeded with the wire seed.
  Source8 src(8, 8, 51, 153, 204);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.wireSeed = 7;
  ctx.bendMode = kova::kBendFeedback;
  ctx.bendAmount = 100;  // would rotate the channels if a trail were fed back
  ctx.bendDecay = 100;
  ctx.bendDCOffset = 5;
  ctx.bendTexture = 10;
  ctx.bendScramble = 20;
  const float n = (kova::HashNoiseSeeded(&ctx, 5, 3, ctx.timeValue) - 0.5f) * 0.2f;
  const float add = 0.05f - 0.0486275f + n;
  ExpectBent(RunGroup(ctx, 5, 3), {kR + add, kG + add, kB + add}, "feedback without trail");
}

// A float trail image of its own size, R = x/16, G = 0.5, B = 0.75.
struct FloatTrail {
  kova_test::TestImage image{12, 10, 12 * 16};
  FloatTrail() {
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 12; ++x) image.SetPixel<float>(x, y, 1.0f, float(x) / 16.0f, 0.5f, 0.75f);
  }
};

TEST(CircuitBendColour, FeedbackReadsTheTrailInItsOwnSizeAndFormat) {
  Source8 src(8, 8, 51, 153, 204);
  FloatTrail trail;
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.trailWorld = &trail.image.world;
  ctx.trailFormat = int32_t(kova::kFmtARGB32);
  ctx.trailValid = true;
  ctx.bendMode = kova::kBendFeedback;
  struct Case {
    double amount, decay;
    Bent want;
  };
  // At (6, 4), centre (4, 4): x = 2·m0 + 4 with m0 = 1 − amount·0.1.
  const Case cases[] = {
      // amount 0.2: x = 5.96, trail (0.3725, 0.5, 0.75), fully fed back
      {20, 100, {0.3725f, 0.5f, 0.75f}},
      // amount 0.6: x = 5.88, trail (0.3675, 0.5, 0.75), channels rotated
      {60, 100, {0.5f, 0.75f, 0.3675f}},
      // amount 0.2, decay 0.5: halfway between the colour and the trail
      {20, 50, {(kR + 0.3725f) / 2, (kG + 0.5f) / 2, (kB + 0.75f) / 2}},
  };
  for (const Case& c : cases) {
    ctx.bendAmount = c.amount;
    ctx.bendDecay = c.decay;
    ExpectBent(RunGroup(ctx, 6, 4), c.want, std::to_string(c.amount) + " " + std::to_string(c.decay));
  }
}

TEST(CircuitBendColour, DigitalTrashReplacesPixelsByTheHostTime) {
  Source8 src(8, 8, 51, 153, 204);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.wireSeed = 3;
  ctx.bendMode = kova::kBendDigitalTrash;

  // Amount 1 exceeds every hash value: every pixel becomes H(px, py, 1..3).
  ctx.bendAmount = 100;
  for (int32_t y = 1; y < 7; ++y)
    for (int32_t x = 1; x < 7; ++x) {
      ExpectBent(RunGroup(ctx, x, y),
                 {kova::HashNoiseSeeded(&ctx, x, y, 1), kova::HashNoiseSeeded(&ctx, x, y, 2),
                  kova::HashNoiseSeeded(&ctx, x, y, 3)},
                 std::to_string(x) + "," + std::to_string(y), 1e-6f);
    }

  // Amount 0.5: a pixel is replaced when 0.5 > H(px, py, timeValue), so which
  // pixels change follows the raw host time.
  ctx.bendAmount = 50;
  auto replaced = [&](int32_t timeValue) {
    ctx.timeValue = timeValue;
    std::vector<bool> out;
    for (int32_t y = 1; y < 7; ++y)
      for (int32_t x = 1; x < 7; ++x) {
        const bool expect = 0.5f > kova::HashNoiseSeeded(&ctx, x, y, timeValue);
        const bool got = std::fabs(RunGroup(ctx, x, y).g - kG) > 1e-6f;
        EXPECT_EQ(got, expect) << x << "," << y << " at " << timeValue;
        out.push_back(got);
      }
    return out;
  };
  EXPECT_NE(replaced(10000), replaced(10001));
}

}  // namespace
