/*
 * Checks that each float-to-integer conversion has a defined result for NaN, infinities and
 * out-of-range values, where a plain cast has none. The double forms come first: saturating,
 * wrapping and capped. The float truncation is then held both to its own table and to the double
 * form, and on SSE2 builds a four-lane capped version is checked against hand-worked lanes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/base/FloatToInt.h"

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
  // 2^31 fits in 64 bits, so truncation succeeds there and the low 32 bits are then read as a
  // signed number.
  EXPECT_EQ(kova::TruncToInt32Wrapping(2147483648.0), INT32_MIN);
  EXPECT_EQ(kova::TruncToInt32Wrapping(-1.5), -1);
  EXPECT_EQ(kova::TruncToInt32Wrapping(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(FloatToInt, ClampedTruncationForChannels) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(kova::TruncClamped(nan, 255), 0);
  EXPECT_EQ(kova::TruncClamped(-3.0, 255), 0);
  EXPECT_EQ(kova::TruncClamped(128.0, 255), 128);
  // 255.9 lies above the cap and truncates to exactly the cap, so clamping before or after
  // truncation gives the same 255.
  EXPECT_EQ(kova::TruncClamped(255.9, 255), 255);
  EXPECT_EQ(kova::TruncClamped(std::numeric_limits<double>::infinity(), 32768), 32768);
}

// Float needs its own limits: INT32_MAX has no exact float and rounds up to 2^31, so a comparison
// against it converted to float would be off by one.
TEST(FloatToInt, FloatFormsMatchTheDoubleForms) {
  // The float truncation: the largest float below 2^31 is 2147483520 (2^31 − 128) and
  // converts exactly; 2^31 itself and infinities saturate; NaN gives 0.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case { float v; int32_t trunc; };
  const Case cases[] = {
      {0.0f, 0},   {-0.0f, 0},        {2.7f, 2},          {-2.7f, -2},       {2147483520.0f, 2147483520},
      {nan, 0},    {inf, INT32_MAX},  {-inf, INT32_MIN},  {2147483648.0f, INT32_MAX},
      {-2147483648.0f, INT32_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kova::TruncFloatToInt32(c.v), c.trunc) << c.v;
    // Widening a float to double is exact, so the two forms must agree on every row, including the
    // saturated ones.
    EXPECT_EQ(kova::TruncFloatToInt32(c.v), kova::TruncToInt32(double(c.v))) << c.v;
  }
#if defined(__SSE2__)
  // Four channels at once against a cap of 255: NaN and −3 give 0, 128.9 gives 128, 255.5 the cap.
  alignas(16) int32_t lanes[4];
  // The aligned store needs the 16-byte alignment given to lanes. _mm_setr_ps puts its first
  // argument in lane 0, so the lanes are read back in the order written.
  _mm_store_si128(reinterpret_cast<__m128i*>(lanes), kova::TruncClamped4(_mm_setr_ps(nan, -3.0f, 128.9f, 255.5f), 255));
  EXPECT_EQ(lanes[0], 0);
  EXPECT_EQ(lanes[1], 0);
  EXPECT_EQ(lanes[2], 128);
  EXPECT_EQ(lanes[3], 255);
#endif
}
