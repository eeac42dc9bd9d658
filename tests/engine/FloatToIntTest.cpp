/*
 * Checks the conversions from double to int32_t at inputs a plain cast leaves undefined: NaN, the
 * infinities and values beyond the int32_t range. One table drives the truncating, floor and
 * ceiling forms, which saturate at the limits and turn NaN into 0. The other two tests cover a
 * form that wraps instead of saturating and one that truncates into the range 0 to a given cap.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/FloatToInt.h"

TEST(FloatToInt, DefinedForEveryInput) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case { double v; int32_t trunc, floor, ceil; };
  const Case cases[] = {
      {0.0, 0, 0, 0},          {2.7, 2, 2, 3},        {-2.7, -2, -3, -2},
      {nan, 0, 0, 0},          {inf, INT32_MAX, INT32_MAX, INT32_MAX},
      {-inf, INT32_MIN, INT32_MIN, INT32_MIN},        {3e9, INT32_MAX, INT32_MAX, INT32_MAX},
      {-3e9, INT32_MIN, INT32_MIN, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kova::TruncToInt32(c.v), c.trunc) << c.v;
    EXPECT_EQ(kova::FloorToInt32(c.v), c.floor) << c.v;
    EXPECT_EQ(kova::CeilToInt32(c.v), c.ceil) << c.v;
  }
}

TEST(FloatToInt, WrappingTakesLow32BitsOf64BitTruncation) {
  // 2^32 + 5 -> 5; 2^31 -> -2^31 (bit pattern 0x80000000); -1.5 -> -1.
  EXPECT_EQ(kova::TruncToInt32Wrapping(4294967301.0), 5);
  // Here wrapping and saturation part ways: the saturating form would give INT32_MAX for this
  // input.
  EXPECT_EQ(kova::TruncToInt32Wrapping(2147483648.0), INT32_MIN);
  EXPECT_EQ(kova::TruncToInt32Wrapping(-1.5), -1);
  EXPECT_EQ(kova::TruncToInt32Wrapping(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(FloatToInt, ClampedTruncationForChannels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(kova::TruncClamped(nan, 255), 0);
  EXPECT_EQ(kova::TruncClamped(-3.0, 255), 0);
  EXPECT_EQ(kova::TruncClamped(128.0, 255), 128);
  EXPECT_EQ(kova::TruncClamped(255.9, 255), 255);
  EXPECT_EQ(kova::TruncClamped(std::numeric_limits<double>::infinity(), 32768), 32768);
}
