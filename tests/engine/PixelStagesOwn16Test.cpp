// The 16-bit kernel's own stages and colour-mode table at values worked by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/DefaultPixelState.h"
#include "TestImage.h"
#include "engine/CircuitBendColour.h"
#include "engine/KernelTraits.h"
#include "engine/PixelStagesOwn16.h"
#include "engine/SamplerState.h"

namespace {

using kova::KOVARenderContext;
using kova::PixelState;
using kova_test::TestImage;

// A 16-bit source whose column x has every channel at value(x) / 32768.
struct Columns16 {
  TestImage image;
  KOVARenderContext ctx{};
  Columns16(int32_t w, int32_t h, uint16_t (*value)(int32_t)) : image(w, h, w * 8, 0, PF_WorldFlag_DEEP) {
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) image.SetPixel<uint16_t>(x, y, 32768, value(x), value(x), value(x));
    ctx.srcWorld = &image.world;
    ctx.width = w;
    ctx.height = h;
    ctx.edgeMode = 3;
    ctx.beamGain = 1.0;
    ctx.connType = 2;
    kova::CurrentSamplerState() = kova::KernelSamplerState(ctx);
  }
  PixelState At(float fx, float fy, float c) const {
    PixelState s = kova::test::DefaultPixelState();
    s.fx = fx;
    s.fy = fy;
    s.R = s.G = s.B = c;
    return s;
  }
};

// Sharpness 50 on Composite (k = 0.5) at a step: left tap 0, right tap 1,
// colour 0.5: 0.5 + (1 − 0 − 1) × 0.5 + (0.5 + 0.5) × 0.5 × 0.5 = 0.75. On a
// flat source equal to the colour nothing changes.
TEST(PixelStagesOwn16, SharpnessAtAStepAndOnFlat) {
  Columns16 step(3, 2, [](int32_t x) { return uint16_t(x == 0 ? 0 : x == 2 ? 32768 : 16384); });
  step.ctx.sharpness = 50;
  PixelState s = step.At(1.0f, 0.0f, 0.5f);
  kova::ApplyEdgeBrightnessSharpness16(step.ctx, s);
  EXPECT_NEAR(s.R, 0.75f, 1e-6f);

  Columns16 flat(3, 2, [](int32_t) { return uint16_t(16384); });
  flat.ctx.sharpness = 50;
  PixelState f = flat.At(1.0f, 0.0f, 0.5f);
  kova::ApplyEdgeBrightnessSharpness16(flat.ctx, f);
  EXPECT_EQ(f.R, 0.5f);
}

// White (L 1) over a black source, no trail: the highlight tint adds (0.05,
// 0.08, 0.2) × (1 − 0.9) × 10; the highlight smear at beam gain 1 has s =
// 0.4 × 0.04 = 0.016, weights exp(−0.35), exp(−1.4), exp(−3.15) × s (sum
// 0.994137 × 0.016 = 0.0159062) on black: 1/1.0159062 = 0.984343.
TEST(PixelStagesOwn16, HighlightTintAndSmear) {
  Columns16 black(8, 2, [](int32_t) { return uint16_t(0); });
  PixelState t = black.At(2.0f, 0.0f, 1.0f);
  kova::ApplyTrailSmearHighlightTint16(black.ctx, t);
  EXPECT_NEAR(t.R, 1.05f, 1e-5f);
  EXPECT_NEAR(t.G, 1.08f, 1e-5f);
  EXPECT_NEAR(t.B, 1.2f, 1e-5f);

  PixelState m = black.At(2.0f, 0.0f, 1.0f);
  kova::ApplyHighlightSmear16(black.ctx, m);
  EXPECT_NEAR(m.R, 0.984343f, 2e-6f);
  m.fieldRate = 50.0f;  // weaker at 50 fields: s = 0.0136, 1/(1 + 0.994137 × 0.0136) = 0.986660
  m.R = m.G = m.B = 1.0f;
  kova::ApplyHighlightSmear16(black.ctx, m);
  EXPECT_NEAR(m.R, 0.986660f, 2e-6f);
}

// Feedback changes the colour without any trail frame: colour (0.6, 0.4, 0.2),
// amount 0.5: n = (0.18 + 0.24 + 0.02) × 0.5 × 2 = 0.44; fmod(1.04, 1) = 0.04,
// 0.84, 0.64. Digital Trash at amount 1 (a16 0xFFFF) on 0.5 (int(32767.5) =
// 0x7FFF): R = (0x7F00 | 0xFFF0) = 0xFFF0, G = (0x7F00 | (0xFFFF ^ 0x07FF)) =
// 0xFF00, B = 0xFFFF ^ 0x7FFF = 0x8000, each / 65535.
TEST(PixelStagesOwn16, BendFeedbackAndDigitalTrash) {
  PixelState s = kova::test::DefaultPixelState();
  s.R = 0.6f;
  s.G = 0.4f;
  s.B = 0.2f;
  kova::ApplyBendColourMode16(s, kova::kBendFeedback, kova::BendAmounts{0.5f, 0.0f, 0.0f, 0.0f});
  EXPECT_NEAR(s.R, 0.04f, 1e-6f);
  EXPECT_NEAR(s.G, 0.84f, 1e-6f);
  EXPECT_NEAR(s.B, 0.64f, 1e-6f);

  s.R = s.G = s.B = 0.5f;
  kova::ApplyBendColourMode16(s, kova::kBendDigitalTrash, kova::BendAmounts{1.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_FLOAT_EQ(s.R, 65520.0f / 65535.0f);
  EXPECT_FLOAT_EQ(s.G, 65280.0f / 65535.0f);
  EXPECT_FLOAT_EQ(s.B, 32768.0f / 65535.0f);
}

}  // namespace
