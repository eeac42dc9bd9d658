// Reduced internal resolution: the factor, the reduced size and the
// nearest-neighbour enlargement.
#include <gtest/gtest.h>

#include "TestImage.h"
#include "engine/frame/InternalResolution.h"
#include "engine/frame/KOVARenderContext.h"

namespace {

// Items outside 1 to 4 fall back to full size, and float output stays at factor 1 even where the
// item asks for 2 or 4.
TEST(InternalResolution, FactorByItemAndOutput) {
  struct Case {
    int32_t item;
    bool floatOutput;
    int32_t factor;
  } cases[] = {{1, false, 1}, {2, false, 2}, {3, false, 3}, {4, false, 4},
               {0, false, 1}, {5, false, 1}, {2, true, 1},  {4, true, 1}};
  for (const Case& c : cases) EXPECT_EQ(kova::DownsampleFactorFor(c.item, c.floatOutput), c.factor) << c.item;
}

// The division truncates, so 1921 / 2 gives 960; 3 / 4 would give 0 and is raised to 1, since a
// world needs at least one pixel.
TEST(InternalResolution, ReducedSideNeverZero) {
  EXPECT_EQ(kova::ReducedSide(1921, 2), 960);
  EXPECT_EQ(kova::ReducedSide(1081, 2), 540);
  EXPECT_EQ(kova::ReducedSide(3, 4), 1);
  EXPECT_EQ(kova::ReducedSide(1920, 3), 640);
}

// A 3 × 2 reduced world whose pixel (x, y) holds the channel value 10y + x + 1.
TEST(InternalResolution, UpscaleRepeatsReducedPixelsAndTheEdge) {
  kova_test::TestImage low8(3, 2, 3 * 4), low16(3, 2, 3 * 8);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      const int v = 10 * y + x + 1;
      low8.SetPixel<uint8_t>(x, y, 255, uint8_t(v), uint8_t(v), uint8_t(v));
      // Red is scaled by 100, up to 1300, so a 16-bit value squeezed through 8 bits would show.
      low16.SetPixel<uint16_t>(x, y, 32768, uint16_t(v * 100), uint16_t(v), uint16_t(v));
    }
  kova::KOVARenderContext ctx{};
  ctx.downsampleFactor = 2;
  // The expected value follows from dividing by the factor: (5, 3) reads reduced pixel (2, 1), 10
  // + 2 + 1 = 13. For (7, 0) column 3 is clamped to 2, giving 3.
  struct Case {
    A_long x, y;
    int v;
  } cases[] = {{0, 0, 1}, {1, 1, 1}, {2, 0, 2}, {5, 3, 13},
               {6, 4, 13},    // (3, 2) is beyond the reduced world: its last column and row
               {7, 0, 3}};
  for (const Case& c : cases) {
    // Input alpha is 1, so the full alpha expected below can only come from the reduced world.
    PF_Pixel8 in8{1, 1, 1, 1}, out8{};
    PF_Pixel16 in16{1, 1, 1, 1}, out16{};
    ctx.lowResWorld = &low8.world;
    EXPECT_EQ(kova::UpscaleNearest8(&ctx, c.x, c.y, &in8, &out8), PF_Err_NONE);
    EXPECT_EQ(out8.red, c.v) << c.x << "," << c.y;
    EXPECT_EQ(out8.alpha, 255);
    ctx.lowResWorld = &low16.world;
    EXPECT_EQ(kova::UpscaleNearest16(&ctx, c.x, c.y, &in16, &out16), PF_Err_NONE);
    EXPECT_EQ(out16.red, c.v * 100) << c.x << "," << c.y;
    EXPECT_EQ(out16.alpha, 32768);
  }
}

}  // namespace
