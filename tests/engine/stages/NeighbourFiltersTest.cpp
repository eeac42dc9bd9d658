// The filters on the neighbour samples before the mask: colour bleed by
// connection type, sharpening, and the purity tint after the YIQ re-clamp.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/DefaultPixelState.h"
#include "engine/stages/ColourReclamp.h"
#include "engine/stages/NeighbourFilters.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace {

using kova_test::Source8;

TEST(ColourBleed, ByConnectionTypeOnAGreyPixel) {
  // Grey 0.5 (I = Q = 0) between neighbours (0.6, 0.5, 0.4): I = 0.0917, Q = −0.0099.
  // colorBleed 10, beamGain 1: b = (0.5·0.5 + 0.5)·0.1·1.5 = 0.1125, then min(0.8, 3mb):
  //   RF (m 1.5, di 0.3, dq 0.2): b = 0.50625, ki = kq = 0.9 (capped)
  //   Composite and others (m 1, d 1): ki = kq = 0.3375
  //   S-Video (m 0.15, d 0.8): ki = kq = 0.050625/0.8 = 0.063281
  //   RGB: no bleed at all
  // Colour = grey + (0.956 I + 0.621 Q, −0.272 I − 0.647 Q, −1.106 I + 1.703 Q).
  struct Case {
    int32_t connType;
    float r, g, b;
  };
  const Case cases[] = {{1, 0.573366f, 0.483317f, 0.393548f},
                        {2, 0.527512f, 0.493744f, 0.460081f},
                        {0, 0.527512f, 0.493744f, 0.460081f},
                        {3, 0.505159f, 0.498827f, 0.492515f},
                        {4, 0.5f, 0.5f, 0.5f}};
  Source8 src(4, 4);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.colorBleed = 10;
  float previous = 1.0f;
  for (const Case& c : cases) {
    ctx.connType = c.connType;
    kova::PixelState s = kova_test::BegunStateAt(ctx, 1, 1, 0.5f, 0.5f, 0.5f);
    s.nL = s.nR = kova::WorkPixel{1.0f, 0.6f, 0.5f, 0.4f};
    kova::ApplyColourBleed(ctx, s);
    ASSERT_TRUE(std::isfinite(s.R) && std::isfinite(s.G) && std::isfinite(s.B)) << c.connType;
    EXPECT_NEAR(s.R, c.r, 2e-6f) << c.connType;
    EXPECT_NEAR(s.G, c.g, 2e-6f) << c.connType;
    EXPECT_NEAR(s.B, c.b, 2e-6f) << c.connType;
    EXPECT_LE(s.R - 0.5f, previous) << c.connType;  // RF bleeds most, RGB least
    previous = s.R - 0.5f;
  }
}

TEST(ColourBleed, RgbStaysFiniteAtZeroStrength) {
  // With no bleed strength at all an RGB pixel must not meet 0/0.
  Source8 src(4, 4);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.connType = 4;
  ctx.colorBleed = 0;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 1, 1, 0.5f, 0.5f, 0.5f);
  s.nL = s.nR = kova::WorkPixel{1.0f, 1.0f, 0.0f, 0.0f};
  kova::ApplyColourBleed(ctx, s);
  EXPECT_NEAR(s.R, 0.5f, 1e-6f);
  EXPECT_NEAR(s.G, 0.5f, 1e-6f);
  EXPECT_NEAR(s.B, 0.5f, 1e-6f);
}

TEST(Sharpness, UnsharpTermPlusEdgeLift) {
  // k = 0.5; c = 0.5, l = 0.3, r = 0.4: 0.5 + (1 − 0.7)·0.5 + (0.1 + 0.2)·0.25 = 0.725.
  Source8 src(4, 4);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.sharpness = 50;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 1, 1, 0.5f, 0.5f, 0.9f);
  s.nL = kova::WorkPixel{1.0f, 0.3f, 0.5f, 0.3f};
  s.nR = kova::WorkPixel{1.0f, 0.4f, 0.5f, 0.3f};
  kova::ApplySharpness(ctx, s);
  EXPECT_NEAR(s.R, 0.725f, 1e-6f);
  EXPECT_EQ(s.G, 0.5f);  // flat: nothing to sharpen
  EXPECT_EQ(s.B, 1.0f);  // 0.9 + 0.6·0.5 + 1.2·0.25, clamped
}

TEST(PurityTint, ByAngleAroundTheTube) {
  // beamGain 1, tubeR 0.5: k = min(0.06, 1·0.5·0.1) = 0.05.
  // Tube (0.5, 0): a = sin(0 + π/2)·0.5 + 0.5 = 1 → R × 0.95, G × 1.05, B × 0.975.
  // Tube (0, 0.5): a = sin(π)·0.5 + 0.5 = 0.5 → R × 0.975, G × 1.025, B × 0.9875.
  // Tube (−0.3, 0.4): a = cos(angle)·0.5 + 0.5 = −0.6·0.5 + 0.5 = 0.2 → R × 0.99, G × 1.01, B × 0.995.
  // The centre (tubeR 0): k = 0, the colour as it was (no NaN from the angle of a point).
  Source8 src(4, 4);
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  struct Case {
    float tx, ty, tubeR, r, g, b;
  };
  for (const Case& c : {Case{0.5f, 0.0f, 0.5f, 0.95f, 1.05f, 0.975f}, Case{0.0f, 0.5f, 0.5f, 0.975f, 1.025f, 0.9875f},
                        Case{-0.3f, 0.4f, 0.5f, 0.99f, 1.01f, 0.995f}, Case{0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f}}) {
    kova::PixelState s = kova_test::BegunStateAt(ctx, 1, 1, 0.4f, 0.4f, 0.4f);
    s.tubeX = c.tx;
    s.tubeY = c.ty;
    s.tubeR = c.tubeR;
    kova::ApplyPurityTint(ctx, s);
    EXPECT_NEAR(s.R, 0.4f * c.r, 1e-6f);
    EXPECT_NEAR(s.G, 0.4f * c.g, 1e-6f);
    EXPECT_NEAR(s.B, 0.4f * c.b, 1e-6f);
  }
}

TEST(YiqReclamp, LumaClampedChromaKept) {
  // (1, 1, 0.2): Y = 0.9088 stays, I = 0.2568, Q = −0.2488; back (the rounded
  // coefficients are not quite inverse): 0.999796, 0.999924, 0.201073.
  kova::PixelState s = kova::test::DefaultPixelState();
  s.R = 1.0f;
  s.G = 1.0f;
  s.B = 0.2f;
  kova::ReclampLumaYIQ(s);
  EXPECT_NEAR(s.R, 0.999796f, 1e-6f);
  EXPECT_NEAR(s.G, 0.999924f, 1e-6f);
  EXPECT_NEAR(s.B, 0.201073f, 1e-6f);
  // A luma above 1 is brought down to 1 with the chroma kept: (1.2, 1.2, 1.2) → white.
  s.R = s.G = s.B = 1.2f;
  kova::ReclampLumaYIQ(s);
  EXPECT_NEAR(s.R, 1.0f, 1e-6f);
  EXPECT_NEAR(s.B, 1.0f, 1e-6f);
}

}  // namespace
