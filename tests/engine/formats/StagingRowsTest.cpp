// Host rows to GPU staging rows and back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/formats/StagingRows.h"

namespace staging_rows_test {
namespace {

// Checks the row converters that carry host ARGB pixels, 8-bit or float, into BGRA staging pixels
// and back, reversing the channel order each way. Single pixels pin down scaling and truncation,
// then two padded float rows go out to a staging buffer and return for a byte comparison. The last
// test passes null pointers and non-positive sizes and expects untouched destinations.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(StagingRows, BytesToFloatsReversesChannels) {
  const uint8_t src[4] = {255, 255, 0, 128};  // A R G B
  float dst[4] = {};
  kova::ConvertARGB8ToBGRAFloat(src, 4, dst, 16, 1, 1);
  // 128 / 255 = 0.50196, and the alpha from src[0] ends up last.
  EXPECT_EQ(dst[0], 0.501960813999176f);  // B
  EXPECT_EQ(dst[1], 0.0f);
  EXPECT_EQ(dst[2], 1.0f);
  EXPECT_EQ(dst[3], 1.0f);
}

TEST(StagingRows, FloatsToBytesTruncate) {
  const float bgra[4] = {0.5f, 1.2f, -0.1f, 1.0f};
  uint8_t argb[4] = {};
  kova::ConvertBGRAFloatToARGB8(bgra, 16, argb, 4, 1, 1);
  EXPECT_EQ(argb[0], 255);
  EXPECT_EQ(argb[1], 0);
  EXPECT_EQ(argb[2], 255);
  // Blue is 0.5 x 255 = 127.5, cut to 127 where rounding would give 128.
  EXPECT_EQ(argb[3], 127);

  struct Case { float x; uint8_t b; };
  // 0.999 x 255 = 254.7 is cut to 254. NaN needs a defined result of its own, because casting it
  // to an integer is undefined in C++.
  const Case cases[] = {{0.999f, 254}, {1.0f, 255}, {7.0f, 255}, {kNaN, 0}, {-3.0f, 0}, {0.5f, 127}, {0.2f, 51}};
  for (const Case& c : cases) EXPECT_EQ(kova::StagingByte(c.x), c.b) << c.x;

  const float argbF[4] = {1.0f, 0.999f, kNaN, 0.2f};
  uint8_t bgra8[4] = {};
  kova::ConvertARGBFloatToBGRA8(argbF, 16, bgra8, 4, 1, 1);
  EXPECT_EQ(bgra8[0], 51);
  EXPECT_EQ(bgra8[1], 0);
  EXPECT_EQ(bgra8[2], 254);
  EXPECT_EQ(bgra8[3], 255);
}

TEST(StagingRows, FloatRoundTripIsBitExactWithPaddedRows) {
  // 7 pixels (a group of four and three single pixels) over 2 rows, pitches padded differently.
  const int32_t w = 7, h = 2;
  const int64_t srcPitch = w * 16 + 8, stagePitch = w * 16 + 32, backPitch = w * 16 + 4;
  std::vector<uint8_t> src(size_t(srcPitch * h));
  for (size_t i = 0; i + 4 <= src.size(); i += 4) {
    // Floats 0, 7, 14 and 21 of row 0 are NaN and fall on channels 0, 3, 2 and 1, so each channel
    // carries one.
    const float v = i % 28 == 0 ? kNaN : float(i) * 0.37f - 40.0f;
    std::memcpy(&src[i], &v, 4);
  }
  std::vector<uint8_t> stage(size_t(stagePitch * h), 0xA5), back(size_t(backPitch * h), 0x5A);
  kova::ConvertARGBFloatToBGRAFloat(src.data(), srcPitch, stage.data(), stagePitch, w, h);
  kova::ConvertBGRAFloatToARGBFloat(stage.data(), stagePitch, back.data(), backPitch, w, h);
  for (int32_t y = 0; y < h; ++y) {
    EXPECT_EQ(std::memcmp(&src[size_t(y * srcPitch)], &back[size_t(y * backPitch)], size_t(w * 16)), 0) << y;
    for (int64_t p = w * 16; p < stagePitch; ++p) EXPECT_EQ(stage[size_t(y * stagePitch + p)], 0xA5);  // padding untouched
    for (int64_t p = w * 16; p < backPitch; ++p) EXPECT_EQ(back[size_t(y * backPitch + p)], 0x5A);
  }
  // The staging row holds each pixel reversed.
  float a[4], b[4];
  std::memcpy(a, &src[16 * 5], 16);
  std::memcpy(b, &stage[16 * 5], 16);
  // Pixel 5 is past the group of four and its second channel is NaN, which never compares equal as
  // a float, hence memcmp.
  for (int k = 0; k < 4; ++k) EXPECT_EQ(std::memcmp(&a[3 - k], &b[k], 4), 0);
}

TEST(StagingRows, EmptyOrNullWritesNothing) {
  const float src[4] = {1, 1, 1, 1};
  const uint8_t src8[4] = {1, 2, 3, 4};
  float dstF[4] = {9, 9, 9, 9};
  uint8_t dst8[4] = {9, 9, 9, 9};
  // Each call has a single reason to write nothing: one null side, or one size of zero or less.
  kova::ConvertARGB8ToBGRAFloat(nullptr, 4, dstF, 16, 1, 1);
  kova::ConvertARGB8ToBGRAFloat(src8, 4, dstF, 16, 0, 1);
  kova::ConvertBGRAFloatToARGB8(src, 16, nullptr, 4, 1, 1);
  kova::ConvertBGRAFloatToARGB8(src, 16, dst8, 4, 1, 0);
  kova::ConvertARGBFloatToBGRA8(src, 16, dst8, 4, -1, 1);
  kova::ConvertARGBFloatToBGRAFloat(src, 16, dstF, 16, 1, -2);
  kova::ConvertBGRAFloatToARGBFloat(nullptr, 16, dstF, 16, 1, 1);
  for (float v : dstF) EXPECT_EQ(v, 9.0f);
  for (uint8_t v : dst8) EXPECT_EQ(v, 9);
}

}  // namespace
}  // namespace staging_rows_test
