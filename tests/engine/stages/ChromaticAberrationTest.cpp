// Chromatic aberration: red and blue come straight from the source at positions
// shifted apart along the tube (three times as far in the 16-bit kernel).
#include <gtest/gtest.h>

#include "engine/stages/ChromaticAberration.h"
#include "tests/engine/stages/SkirtMaskFixture.h"

namespace {

using kova_test::Source8;

// R = 10x + 8y, G = 100, B = 4x + 20y (bytes): bilinear samples at quarter
// positions land on whole bytes.
struct Ramp : Source8 {
  Ramp() : Source8(16, 10) {
    for (int32_t y = 0; y < 10; ++y)
      for (int32_t x = 0; x < 16; ++x) Set(x, y, uint8_t(10 * x + 8 * y), 100, uint8_t(4 * x + 20 * y));
  }
};

TEST(ChromaticAberration, RedAndBlueAreTheSourceAtTheShiftedPositions) {
  // tube (0.5, 0.5), curvature 0, chromAberr 2, verticalCA 1:
  // g = 1·(0.5·0.5 + 0.5) = 0.75; vy = 0.5·1·2·0.75 = 0.75; hx = 0.75·2 = 1.5.
  // Scale 1: red at (6.5, 3.25) = 65 + 26 = 91, blue at (9.5, 4.75) = 38 + 95 = 133.
  // Scale 3: red at (3.5, 1.75) = 35 + 14 = 49, blue at (12.5, 6.25) = 50 + 125 = 175.
  Ramp src;
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.chromAberr = 2.0;
  ctx.verticalCA = 1.0;
  struct Case {
    float scale, red, blue;
  };
  for (const Case& c : {Case{1.0f, 91.0f, 133.0f}, Case{3.0f, 49.0f, 175.0f}}) {
    kova::PixelState s = kova_test::BegunStateAt(ctx, 8, 4, 0.9f, 0.3f, 0.9f);
    s.tubeX = s.tubeY = 0.5f;
    kova::ApplyChromaticAberration<kova::Kernel8>(ctx, s, c.scale);
    EXPECT_FLOAT_EQ(s.R, c.red / 255.0f) << c.scale;
    EXPECT_EQ(s.G, 0.3f) << c.scale;
    EXPECT_FLOAT_EQ(s.B, c.blue / 255.0f) << c.scale;
  }
}

TEST(ChromaticAberration, OffLeavesTheColour) {
  Ramp src;
  kova::KOVARenderContext ctx = kova_test::SkirtMaskContext(src);
  ctx.chromAberr = 0.0001;  // not above 0.0001
  ctx.verticalCA = 1.0;
  kova::PixelState s = kova_test::BegunStateAt(ctx, 8, 4, 0.9f, 0.3f, 0.9f);
  s.tubeX = s.tubeY = 0.5f;
  kova::ApplyChromaticAberration<kova::Kernel8>(ctx, s, 1.0f);
  EXPECT_EQ(s.R, 0.9f);
  EXPECT_EQ(s.B, 0.9f);
}

}  // namespace
