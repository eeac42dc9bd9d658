// The contact sheet of kova-host sheet.
#include <gtest/gtest.h>

#include <array>

#include "host/ContactSheet.h"
#include "host/HostError.h"

namespace kova::host {
namespace {

RgbaImage Flat(int w, int h, int bits, uint16_t r, uint16_t g, uint16_t b, uint16_t a) {
  RgbaImage img(w, h, bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint16_t* p = img.pixel(x, y);
      p[0] = r, p[1] = g, p[2] = b, p[3] = a;
    }
  return img;
}

TEST(ContactSheet, LaysPicturesOutInCellsScaledDownWithTheirAspect) {
  // Two columns of 20x10 cells with a gap of 2: 2·(20 + 2) + 2 = 46 wide, 10 + 4 = 14 high.
  const SheetLayout layout{2, 20, 10, 2};
  const RgbaImage red = Flat(40, 10, 8, 255, 0, 0, 255);           // halved to 20x5, centred: rows 2..6 of the cell
  const RgbaImage green = Flat(4, 4, 16, 0, 65535, 0, 65535);      // never scaled up: 4x4 at (8..11, 3..6)
  const RgbaImage sheet = MakeContactSheet({red, green}, layout);
  ASSERT_EQ(sheet.width, 46);
  ASSERT_EQ(sheet.height, 14);
  EXPECT_EQ(sheet.bits, 8);
  auto rgb = [&](int x, int y) {
    const uint16_t* p = sheet.pixel(x, y);
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  EXPECT_EQ(rgb(2, 2 + 2), (std::array<int, 4>{255, 0, 0, 255}));   // first cell, first red row
  EXPECT_EQ(rgb(21, 2 + 6), (std::array<int, 4>{255, 0, 0, 255}));  // its last column and row
  EXPECT_EQ(rgb(2, 2 + 1), (std::array<int, 4>{24, 24, 24, 255}));   // above the picture: the sheet's ground
  EXPECT_EQ(rgb(24 + 8, 2 + 3), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(rgb(24 + 11, 2 + 6), (std::array<int, 4>{0, 255, 0, 255}));
  EXPECT_EQ(rgb(24 + 12, 2 + 6), (std::array<int, 4>{24, 24, 24, 255}));
}

TEST(ContactSheet, TransparentAreasShowTheCheckerboard) {
  const RgbaImage clear = Flat(16, 16, 8, 200, 200, 200, 0);
  const RgbaImage sheet = MakeContactSheet({clear}, SheetLayout{1, 16, 16, 0});
  EXPECT_EQ(sheet.pixel(0, 0)[0], 64);   // square (0, 0)
  EXPECT_EQ(sheet.pixel(8, 0)[0], 96);   // square (1, 0)
  EXPECT_EQ(sheet.pixel(8, 8)[0], 64);   // square (1, 1)
  EXPECT_EQ(sheet.pixel(8, 8)[3], 255);
}

TEST(ContactSheet, RefusesNothingToLayOutAndSheetsTooLarge) {
  EXPECT_THROW(MakeContactSheet({}, SheetLayout{}), HostError);
  const RgbaImage one = Flat(1, 1, 8, 0, 0, 0, 255);
  std::vector<RgbaImage> many(60, one);
  EXPECT_THROW(MakeContactSheet(many, SheetLayout{60, 320, 180, 4}), HostError);  // 60 · 324 + 4 > 16384
  EXPECT_THROW(MakeContactSheet({one}, SheetLayout{0, 10, 10, 0}), HostError);
}

}  // namespace
}  // namespace kova::host
