// The host's half floats for 16f device frames: rounding to nearest even at the
// edges of the normal and subnormal ranges, and the way back exactly.
#include <gtest/gtest.h>

#include <cmath>

#include "host/HalfFloat.h"

namespace kova::host {
namespace {

TEST(HalfFloat, RoundsToNearestEven) {
  const struct {
    float value;
    uint16_t half;
  } cases[] = {
      {1.0f, 0x3C00},
      {-2.0f, 0xC000},
      {-0.0f, 0x8000},
      {65504.0f, 0x7BFF},
      {65519.0f, 0x7BFF},                       // below the midpoint to 65536
      {65520.0f, 0x7C00},                       // the midpoint rounds to even: infinity
      {1.0f + 0x1p-11f, 0x3C00},                // a tie: stays even
      {1.0f + 3 * 0x1p-11f, 0x3C02},            // a tie: up to even
      {1.0f + 0x1p-11f + 0x1p-20f, 0x3C01},     // above the tie
      {0x1p-24f, 0x0001},                       // the smallest subnormal
      {0x1p-25f, 0x0000},                       // half of it: a tie to even zero
      {0x1p-14f, 0x0400},                       // the smallest normal
      {1.0f / 255.0f, 0x1C04},                  // 0.0039215... = 2^-8 x 1.00392: mantissa 4.01 -> 4
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FloatToHalfNearest(c.value), c.half) << c.value;
    if ((c.half & 0x7C00) != 0x7C00) {
      EXPECT_EQ(FloatToHalfNearest(HalfToFloatExact(c.half)), c.half);
    }
  }
  EXPECT_EQ(FloatToHalfNearest(std::nanf("")) & 0x7E00, 0x7E00);
  EXPECT_EQ(HalfToFloatExact(0x0001), 0x1p-24f);
  EXPECT_EQ(HalfToFloatExact(0xFC00), -INFINITY);
  EXPECT_TRUE(std::isnan(HalfToFloatExact(0x7E00)));
}

}  // namespace
}  // namespace kova::host
