// Identifying an image's pixel format and converting between ARGB depths.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/FakeSuites.h"
#include "TestImage.h"
#include "engine/formats/WorldConvert.h"
#include "engine/formats/WorldPixelFormat.h"

namespace world_convert_test {
namespace {

using kova_test::FakeSuites;
using kova_test::TestImage;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(QueryWorldPixelFormat, GuessFromLayoutWithoutSuites) {
  struct Case { int32_t width, rowbytes; A_long flags; uint32_t tag; };
  const Case cases[] = {
      {5, 20, 0, kova::kFmtARGB8},   {5, 39, 0, kova::kFmtARGB8},    {5, 40, 0, kova::kFmtARGB16},
      {5, 79, 0, kova::kFmtARGB16},  {5, 80, 0, kova::kFmtARGB32},   {5, 200, 0, kova::kFmtARGB32},
      {5, 20, PF_WorldFlag_DEEP, kova::kFmtARGB16},  {5, 80, PF_WorldFlag_DEEP, kova::kFmtARGB16},
      {0, 16, 0, kova::kFmtARGB32},  // a width of 0 counts as 1
      {0, 4, 0, kova::kFmtARGB8},
  };
  for (const Case& c : cases) {
    TestImage img(c.width, 1, c.rowbytes, 0, c.flags);
    uint32_t tag = 0;
    EXPECT_TRUE(kova::QueryWorldPixelFormat(nullptr, &img.world, &tag));
    EXPECT_EQ(tag, c.tag) << c.width << " " << c.rowbytes;
  }
  uint32_t tag = 0;
  EXPECT_FALSE(kova::QueryWorldPixelFormat(nullptr, nullptr, &tag));
  EXPECT_EQ(tag, kova::kFmtARGB8);  // written even for a null image
}

TEST(QueryWorldPixelFormat, AskedOfTheHostSuites) {
  FakeSuites suites;
  TestImage img(4, 1, 16);  // looks 8-bit
  PF_InData ae = suites.InData(false);
  PF_InData pr = suites.InData(true);
  uint32_t tag = 0;

  suites.worldFormats[&img.world] = kova::kFmtARGB32;
  EXPECT_TRUE(kova::QueryWorldPixelFormat(&ae, &img.world, &tag));
  EXPECT_EQ(tag, kova::kFmtARGB32);

  // 'badf' from the world suite falls through to the layout in the effect host.
  suites.worldFormats[&img.world] = kova::kFmtInvalid;
  suites.premiereFormats[&img.world] = kova::kFmtBGRA32;
  kova::QueryWorldPixelFormat(&ae, &img.world, &tag);
  EXPECT_EQ(tag, kova::kFmtARGB8);

  // The editing host maps its tags to working depths.
  suites.worldSuite = false;
  struct Case { uint32_t premiere, expect; };
  const Case cases[] = {
      {kova::kFmtVUYA8, kova::kFmtARGB8},    {kova::kFmtBGRA8, kova::kFmtARGB8},
      {kova::kFmtBGRA16, kova::kFmtARGB16},  {kova::kFmtBGRA32, kova::kFmtARGB32},
      {kova::kFmtBGRA32Linear, kova::kFmtARGB32}, {kova::kFmtVUYA32, kova::kFmtARGB32},
  };
  for (const Case& c : cases) {
    suites.premiereFormats[&img.world] = c.premiere;
    kova::QueryWorldPixelFormat(&pr, &img.world, &tag);
    EXPECT_EQ(tag, c.expect);
  }
  // A failing query falls back to the layout.
  suites.premiereFormats.clear();
  TestImage wide(4, 1, 64);
  kova::QueryWorldPixelFormat(&pr, &wide.world, &tag);
  EXPECT_EQ(tag, kova::kFmtARGB32);
  EXPECT_EQ(suites.Balance(), 0);
}

// Converts a one-row source of depth Src holding `values` into a destination of depth Dst.
template <typename Src, typename Dst, typename Convert>
std::vector<Dst> ConvertRow(const std::vector<Src>& values, Convert convert, PF_Err* err = nullptr) {
  const int32_t pixels = int32_t(values.size() / 4);
  TestImage src(pixels, 1, pixels * int32_t(4 * sizeof(Src)));
  std::memcpy(src.bytes.data(), values.data(), values.size() * sizeof(Src));
  TestImage dst(pixels, 1, pixels * int32_t(4 * sizeof(Dst)));
  if (sizeof(Src) == 2) src.world.world_flags = PF_WorldFlag_DEEP;
  if (sizeof(Dst) == 2) dst.world.world_flags = PF_WorldFlag_DEEP;
  const PF_Err e = convert(nullptr, &src.world, &dst.world);
  if (err) *err = e;
  std::vector<Dst> out(values.size());
  std::memcpy(out.data(), dst.bytes.data(), out.size() * sizeof(Dst));
  return out;
}

TEST(ConvertWorld, ChannelTable) {
  // float -> 8: q8; float -> 16: q16; float -> float: the bytes.
  const std::vector<float> f = {0.5f, 1.5f, -0.2f, kNaN};
  EXPECT_EQ((ConvertRow<float, uint8_t>(f, kova::ConvertWorldTo8)), (std::vector<uint8_t>{128, 255, 0, 0}));
  EXPECT_EQ((ConvertRow<float, uint16_t>(f, kova::ConvertWorldTo16)), (std::vector<uint16_t>{16384, 32768, 0, 0}));
  const std::vector<float> ff = ConvertRow<float, float>(f, kova::ConvertWorldToFloat);
  EXPECT_EQ(ff[1], 1.5f);
  EXPECT_EQ(ff[2], -0.2f);
  EXPECT_TRUE(std::isnan(ff[3]));

  // 16 -> 8: q8(v / 32768); 16 -> 16: copied (values above full scale survive); 16 -> float: v / 32768.
  const std::vector<uint16_t> s = {16384, 32768, 40000, 100};
  EXPECT_EQ((ConvertRow<uint16_t, uint8_t>(s, kova::ConvertWorldTo8)), (std::vector<uint8_t>{128, 255, 255, 1}));
  EXPECT_EQ((ConvertRow<uint16_t, uint16_t>(s, kova::ConvertWorldTo16)), s);
  EXPECT_EQ((ConvertRow<uint16_t, float>(s, kova::ConvertWorldToFloat)),
            (std::vector<float>{0.5f, 1.0f, 40000.0f / 32768.0f, 100.0f / 32768.0f}));

  // 8 -> 8: copied; 8 -> 16: q16(v / 255); 8 -> float: v / 255.
  const std::vector<uint8_t> b = {128, 255, 1, 51};
  EXPECT_EQ((ConvertRow<uint8_t, uint8_t>(b, kova::ConvertWorldTo8)), b);
  EXPECT_EQ((ConvertRow<uint8_t, uint16_t>(b, kova::ConvertWorldTo16)), (std::vector<uint16_t>{16448, 32768, 129, 6554}));
  EXPECT_EQ((ConvertRow<uint8_t, float>(b, kova::ConvertWorldToFloat)),
            (std::vector<float>{128.0f / 255.0f, 1.0f, 1.0f / 255.0f, 0.2f}));
}

TEST(ConvertWorld, RoundTripsThroughFloatAreExact) {
  std::vector<uint8_t> all8(256);
  for (int v = 0; v < 256; ++v) all8[size_t(v)] = uint8_t(v);
  const std::vector<float> f8 = ConvertRow<uint8_t, float>(all8, kova::ConvertWorldToFloat);
  EXPECT_EQ((ConvertRow<float, uint8_t>(f8, kova::ConvertWorldTo8)), all8);

  std::vector<uint16_t> all16(32772);  // 0..32768, then padding to whole pixels
  for (size_t v = 0; v < all16.size(); ++v) all16[v] = uint16_t(v <= 32768 ? v : 0);
  const std::vector<float> f16 = ConvertRow<uint16_t, float>(all16, kova::ConvertWorldToFloat);
  EXPECT_EQ((ConvertRow<float, uint16_t>(f16, kova::ConvertWorldTo16)), all16);
}

TEST(ConvertWorld, CommonAreaOnlyWithEachPitch) {
  // A 6 x 4 source (padded rows) into a 4 x 3 destination: the top-left 4 x 3, unscaled.
  TestImage src(6, 4, 6 * 4 + 8);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 6; ++x) src.SetPixel<uint8_t>(x, y, 255, uint8_t(x), uint8_t(y), 7);
  TestImage dst(4, 3, 4 * 16, 0xEE);  // float, with the bytes outside left as they were
  FakeSuites suites;
  PF_InData in = suites.InData(false);
  suites.worldFormats[&src.world] = kova::kFmtARGB8;  // the padded pitch would look like 16-bit
  ASSERT_EQ(kova::ConvertWorldToFloat(&in, &src.world, &dst.world), PF_Err_NONE);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      EXPECT_EQ(dst.At<float>(x, y, 1), float(x) / 255.0f);
      EXPECT_EQ(dst.At<float>(x, y, 2), float(y) / 255.0f);
    }

  TestImage big(4, 3, 16);
  TestImage small8(2, 2, 8 + 4, 0xEE);
  for (int32_t y = 0; y < 3; ++y)
    for (int32_t x = 0; x < 4; ++x) big.SetPixel<uint8_t>(x, y, 1, 2, 3, 4);
  ASSERT_EQ(kova::ConvertWorldTo8(nullptr, &big.world, &small8.world), PF_Err_NONE);
  EXPECT_EQ(small8.At<uint8_t>(1, 1, 3), 4);
  EXPECT_EQ(small8.Row<uint8_t>(0)[8], 0xEE);  // row padding untouched
}

TEST(ConvertWorld, NullsAndDepthMismatches) {
  TestImage a(2, 2, 8), b(2, 2, 8);
  EXPECT_EQ(kova::ConvertWorldTo8(nullptr, nullptr, &b.world), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(kova::ConvertWorldTo8(nullptr, &a.world, nullptr), PF_Err_BAD_CALLBACK_PARAM);
  TestImage noPixels(2, 2, 8);
  noPixels.world.data = nullptr;
  EXPECT_EQ(kova::ConvertWorldTo16(nullptr, &noPixels.world, &b.world), PF_Err_BAD_CALLBACK_PARAM);

  // A destination too narrow for the depth it is written at.
  TestImage dst8(2, 2, 8, 0xAB);
  EXPECT_EQ(kova::ConvertWorldToFloat(nullptr, &a.world, &dst8.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::ConvertWorldTo16(nullptr, &a.world, &dst8.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // A deep destination is not 8-bit, however wide its rows.
  TestImage deep(2, 2, 32, 0xAB, PF_WorldFlag_DEEP);
  EXPECT_EQ(kova::ConvertWorldTo8(nullptr, &a.world, &deep.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // A source the host names float whose rows hold only 8-bit pixels.
  FakeSuites suites;
  PF_InData in = suites.InData(false);
  suites.worldFormats[&a.world] = kova::kFmtARGB32;
  EXPECT_EQ(kova::ConvertWorldTo8(&in, &a.world, &b.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // A destination the host names 16-bit given to the 8-bit conversion.
  suites.worldFormats[&a.world] = kova::kFmtARGB8;
  TestImage wide(2, 2, 64);
  suites.worldFormats[&wide.world] = kova::kFmtARGB16;
  EXPECT_EQ(kova::ConvertWorldTo8(&in, &a.world, &wide.world), PF_Err_INTERNAL_STRUCT_DAMAGED);
  for (uint8_t v : dst8.bytes) EXPECT_EQ(v, 0xAB);  // nothing written
  for (uint8_t v : deep.bytes) EXPECT_EQ(v, 0xAB);
  // An empty common area is no error.
  TestImage empty(0, 0, 4);
  EXPECT_EQ(kova::ConvertWorldTo8(nullptr, &a.world, &empty.world), PF_Err_NONE);
}

}  // namespace
}  // namespace world_convert_test
