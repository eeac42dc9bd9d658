// The library preview's image helpers: bitmaps of each depth with their header,
// the test card worked out by hand, the nearest-neighbour shrink, the depth
// guess, and the 8 x 8 sampling of the blank tests.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "TestImage.h"
#include "platform/ae/FourCC.h"
#include "presets/LibraryPreviewGPU.h"
#include "presets/LibraryPreviewImages.h"

namespace kova {
namespace {

using kova_test::TestImage;

// A host record without suites: every depth is guessed from the layout.
PF_InData NoSuites() { return PF_InData{}; }

struct Bitmap {
  BITMAPINFO header;
  std::vector<uint8_t> pixels{1, 2, 3};
  int width = -5, height = -5;
};

Bitmap ToDib(const PF_EffectWorld* image) {
  Bitmap b;
  std::memset(&b.header, 0x33, sizeof b.header);
  const PF_InData in = NoSuites();
  WorldToDib(&in, image, &b.header, &b.pixels, &b.width, &b.height);
  return b;
}

TEST(LibraryPreviewImages, WorldToDibOfEachDepthWithItsHeader) {
  // Pixel 0 of each image holds (A, R, G, B) channels; the bitmap bytes are B, G, R, A.
  TestImage eight(2, 1, 8);
  eight.SetPixel<uint8_t>(0, 0, 200, 10, 20, 30);
  TestImage deep(2, 1, 16);
  deep.SetPixel<uint16_t>(0, 0, 32768, 16384, 40000, 0);  // 255, 128, above full scale 255, 0
  TestImage flt(2, 1, 32);
  flt.SetPixel<float>(0, 0, 1.0f, 0.5f, -0.1f, std::numeric_limits<float>::quiet_NaN());
  TestImage infinite(2, 1, 32);
  const float inf = std::numeric_limits<float>::infinity();
  infinite.SetPixel<float>(0, 0, inf, -inf, 2.0f, 0.999f);
  const struct {
    const char* what;
    const PF_EffectWorld* image;
    uint8_t bgra[4];
  } cases[] = {
      {"8-bit copied", &eight.world, {30, 20, 10, 200}},
      {"16-bit rounded", &deep.world, {0, 255, 128, 255}},
      {"float rounded, negative and NaN 0", &flt.world, {0, 0, 128, 255}},
      {"float infinities and values above 1", &infinite.world, {255, 255, 0, 255}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Bitmap b = ToDib(c.image);
    ASSERT_EQ(b.width, 2);
    ASSERT_EQ(b.height, 1);
    ASSERT_EQ(b.pixels.size(), 8u);
    EXPECT_EQ(std::vector<uint8_t>(b.pixels.begin(), b.pixels.begin() + 4),
              std::vector<uint8_t>(c.bgra, c.bgra + 4));
    const BITMAPINFOHEADER& h = b.header.bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, 2);
    EXPECT_EQ(h.biHeight, -1);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biSizeImage, 0u);
    EXPECT_EQ(h.biXPelsPerMeter, 0);
    EXPECT_EQ(h.biClrUsed, 0u);
    const RGBQUAD zero{};
    EXPECT_EQ(std::memcmp(&b.header.bmiColors[0], &zero, sizeof zero), 0);
  }
}

TEST(LibraryPreviewImages, WorldToDibOfNothingEmptiesTheBitmap) {
  TestImage zero_height(4, 0, 16);
  TestImage short_pitch(4, 2, 12);  // 4 pixels need 16 bytes
  TestImage no_pixels(4, 2, 16);
  no_pixels.world.data = nullptr;
  const PF_EffectWorld* images[] = {nullptr, &zero_height.world, &short_pitch.world, &no_pixels.world};
  for (const PF_EffectWorld* image : images) {
    const Bitmap b = ToDib(image);
    EXPECT_TRUE(b.pixels.empty());
    EXPECT_EQ(b.width, 0);
    EXPECT_EQ(b.height, 0);
    const BITMAPINFO zero{};
    EXPECT_EQ(std::memcmp(&b.header, &zero, sizeof zero), 0);
  }
  // Without in_data nothing is written either, but the bitmap is emptied.
  TestImage fine(1, 1, 4, 9);
  Bitmap b;
  WorldToDib(nullptr, &fine.world, &b.header, &b.pixels, &b.width, &b.height);
  EXPECT_TRUE(b.pixels.empty());
}

TEST(LibraryPreviewImages, GuessWorldPixelFormatCountsThePitchBeforeTheDeepFlag) {
  const struct {
    int32_t width, pitch;
    A_long flags;
    uint32_t tag;
  } cases[] = {
      {10, 160, 0, kFmtARGB32},
      {10, 160, PF_WorldFlag_DEEP, kFmtARGB32},  // pitch first
      {10, 80, 0, kFmtARGB16},
      {10, 40, PF_WorldFlag_DEEP, kFmtARGB16},
      {10, 40, 0, kFmtARGB8},
      {0, 40, 0, kFmtARGB8},
      {10, 0, 0, kFmtARGB8},
  };
  const PF_InData in = NoSuites();
  for (const auto& c : cases) {
    TestImage image(c.width, 1, c.pitch > 0 ? c.pitch : 4, 0, c.flags);
    image.world.rowbytes = c.pitch;
    EXPECT_EQ(GuessWorldPixelFormat(&in, &image.world), c.tag) << c.width << " " << c.pitch;
  }
  EXPECT_EQ(GuessWorldPixelFormat(&in, nullptr), kFmtARGB8);
}

TEST(LibraryPreviewImages, TestCardWorkedOutByHand) {
  TestImage card(960, 540, 960 * 4);
  DrawTestCard(&card.world);
  // Pixel (0, 0): white bar over the gradient, darkened band; (480, 6): green bar, light band.
  const struct {
    int32_t x, y;
    uint8_t argb[4];
  } pixels[] = {{0, 0, {255, 205, 195, 175}}, {480, 6, {255, 70, 203, 50}}, {700, 6, {255, 231, 40, 216}},
                {959, 0, {255, 216, 32, 62}}, {500, 270, {255, 195, 115, 144}}};
  for (const auto& p : pixels)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(card.At<uint8_t>(p.x, p.y, c), p.argb[c]) << p.x << "," << p.y << " " << c;

  // 7 rows: bars in row 0 only; 4 rows: none.
  TestImage seven(4, 7, 16);
  DrawTestCard(&seven.world);
  const uint8_t seven_rows[3][4] = {{255, 205, 195, 175}, {255, 131, 109, 38}, {255, 110, 105, 42}};
  for (int y = 0; y < 3; ++y)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(seven.At<uint8_t>(0, y, c), seven_rows[y][c]) << y;
  TestImage four(4, 4, 16);
  DrawTestCard(&four.world);
  const uint8_t four_row0[4] = {255, 152, 113, 33};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(four.At<uint8_t>(0, 0, c), four_row0[c]);

  // Nothing for an image it cannot draw into.
  TestImage short_pitch(4, 2, 12, 7);
  DrawTestCard(&short_pitch.world);
  DrawTestCard(nullptr);
  for (uint8_t v : short_pitch.bytes) EXPECT_EQ(v, 7);
}

TEST(LibraryPreviewImages, DownscaleTakesTheNearestPixelOfEachDepth) {
  // Source 6 x 4, pixel (x, y) has R = 10x + y; destination 3 x 2 takes
  // source (2j, 2i).
  TestImage src(6, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) src.SetPixel<uint8_t>(x, y, 255, uint8_t(10 * x + y), 0, 0);
  TestImage dst(3, 2, 12);
  const PF_InData in = NoSuites();
  DownscaleWorldNearest(&in, &src.world, &dst.world);
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_EQ(dst.At<uint8_t>(j, i, 1), 10 * (2 * j) + 2 * i) << j << "," << i;

  // 16-bit and float sources become bytes as in the bitmap.
  TestImage deep(1, 1, 8);
  deep.SetPixel<uint16_t>(0, 0, 32768, 16384, 60000, 1);
  TestImage flt(1, 1, 16);
  flt.SetPixel<float>(0, 0, 1.0f, 0.5f, 2.0f, -1.0f);
  TestImage one(1, 1, 4);
  DownscaleWorldNearest(&in, &deep.world, &one.world);
  EXPECT_EQ(std::vector<uint8_t>(one.bytes.begin(), one.bytes.end()), (std::vector<uint8_t>{255, 128, 255, 0}));
  DownscaleWorldNearest(&in, &flt.world, &one.world);
  EXPECT_EQ(std::vector<uint8_t>(one.bytes.begin(), one.bytes.end()), (std::vector<uint8_t>{255, 128, 255, 0}));
}

// Sample rows of a height: i x (h - 1) / min(h - 1, 7).
TEST(LibraryPreviewImages, BlankTestsSampleAtMostEightByEight) {
  const struct {
    int32_t n;
    std::vector<int32_t> rows;
  } grids[] = {{1, {0}}, {2, {0, 1}}, {5, {0, 1, 2, 3, 4}}, {8, {0, 1, 2, 3, 4, 5, 6, 7}},
               {15, {0, 2, 4, 6, 8, 10, 12, 14}}, {100, {0, 14, 28, 42, 56, 70, 84, 99}}};
  for (const auto& g : grids) {
    std::vector<int32_t> rows;
    for (int32_t k = 0; k < PreviewSampleCount(g.n); ++k) rows.push_back(PreviewSampleIndex(k, g.n));
    EXPECT_EQ(rows, g.rows) << g.n;
  }

  // A 100 x 100 picture: a bright pixel on sampled row 14 is seen, on row 15 not.
  const PF_InData in = NoSuites();
  for (const auto& [row, seen] : {std::pair{14, true}, std::pair{15, false}}) {
    TestImage eight(100, 100, 400);
    eight.SetPixel<uint8_t>(14, row, 0, 255, 255, 255);
    EXPECT_EQ(IsNearBlackWorld(&in, &eight.world), !seen) << row;
    EXPECT_EQ(IsZeroWorld(&in, &eight.world), !seen) << row;
    std::vector<float> frame(100 * 100 * 4, 0.0f);
    frame[(size_t(row) * 100 + 14) * 4 + 2] = 1.0f;
    EXPECT_EQ(IsBlankFloat4Image(frame.data(), 100, 100), !seen) << row;
  }
}

TEST(LibraryPreviewImages, BlankTestThresholdsOfEachDepth) {
  const PF_InData in = NoSuites();
  TestImage eight(2, 2, 8);
  eight.SetPixel<uint8_t>(0, 0, 255, 1, 1, 1);  // alpha and colour 1: near black, not zero
  EXPECT_TRUE(IsNearBlackWorld(&in, &eight.world));
  EXPECT_FALSE(IsZeroWorld(&in, &eight.world));
  eight.SetPixel<uint8_t>(0, 0, 0, 0, 2, 0);
  EXPECT_FALSE(IsNearBlackWorld(&in, &eight.world));

  TestImage deep(2, 2, 16);
  deep.SetPixel<uint16_t>(1, 1, 1, 1, 1, 1);
  EXPECT_TRUE(IsNearBlackWorld(&in, &deep.world));
  EXPECT_TRUE(IsZeroWorld(&in, &deep.world));
  deep.SetPixel<uint16_t>(1, 1, 0, 256, 256, 256);
  EXPECT_TRUE(IsNearBlackWorld(&in, &deep.world));
  EXPECT_FALSE(IsZeroWorld(&in, &deep.world));
  deep.SetPixel<uint16_t>(1, 1, 0, 257, 0, 0);
  EXPECT_FALSE(IsNearBlackWorld(&in, &deep.world));

  TestImage flt(2, 2, 32);
  flt.SetPixel<float>(1, 0, -0.0001f, 0.0001f, 0.0f, 0.0f);
  EXPECT_TRUE(IsNearBlackWorld(&in, &flt.world));
  EXPECT_TRUE(IsZeroWorld(&in, &flt.world));
  flt.SetPixel<float>(1, 0, -0.0002f, 0.0f, 0.0f, 0.0f);  // the magnitude counts for zero
  EXPECT_TRUE(IsNearBlackWorld(&in, &flt.world));
  EXPECT_FALSE(IsZeroWorld(&in, &flt.world));
  flt.SetPixel<float>(1, 0, 0.0f, 0.005f, 0.0f, 0.0f);
  EXPECT_TRUE(IsNearBlackWorld(&in, &flt.world));
  flt.SetPixel<float>(1, 0, 0.0f, 0.0f, 0.0f, 0.006f);
  EXPECT_FALSE(IsNearBlackWorld(&in, &flt.world));

  // Nothing to look at counts as blank.
  EXPECT_TRUE(IsNearBlackWorld(&in, nullptr));
  EXPECT_TRUE(IsZeroWorld(&in, nullptr));
  EXPECT_TRUE(IsBlankFloat4Image(nullptr, 4, 4));
  const float bright[4] = {1, 1, 1, 1};
  EXPECT_TRUE(IsBlankFloat4Image(bright, 0, 1));
  EXPECT_TRUE(IsBlankFloat4Image(bright, 1, 0));
  EXPECT_FALSE(IsBlankFloat4Image(bright, 1, 1));
  const float alpha_only[4] = {0, 0, 0, 1};
  EXPECT_TRUE(IsBlankFloat4Image(alpha_only, 1, 1));
}

}  // namespace
}  // namespace kova
