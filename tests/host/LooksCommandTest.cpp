// kova-host looks: every built-in look rendered on a fresh instance into one
// numbered contact sheet with a text index, and the digit font that numbers it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/DigitFont.h"
#include "host/Png.h"

namespace kova::host {
namespace {

TEST(DigitFont, DrawsEachDigitInThreeByFiveCellsOnABlackBox) {
  // "17" at scale 1 at (1, 1): a box of (2·4 + 1) x 7 = 9 x 7 pixels from (1, 1).
  // The "1" sits in cells x 2..4, the "7" in x 6..8, glyph rows y 2..6.
  RgbaImage picture(12, 9, 8);
  for (uint16_t& s : picture.samples) s = 100;
  DrawNumber(picture, 1, 1, 17, 1);
  EXPECT_EQ(NumberBoxWidth(17, 1), 9);
  EXPECT_EQ(NumberBoxHeight(1), 7);
  auto at = [&](int x, int y) { return picture.pixel(x, y)[0]; };
  const char* rows[] = {
      // x: 1..9 of the box, '#' white, '.' black
      ".........",  // y 1: border
      "..#..###.",  // y 2: 1 = .#.  7 = ###
      ".##....#.",  // y 3: 1 = ##.  7 = ..#
      "..#....#.",  // y 4
      "..#...#..",  // y 5
      ".###..#..",  // y 6
      ".........",  // y 7: border
  };
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x)
      EXPECT_EQ(at(1 + x, 1 + y), rows[y][x] == '#' ? 255 : 0) << "x " << 1 + x << " y " << 1 + y;
  EXPECT_EQ(at(0, 0), 100);   // outside the box: untouched
  EXPECT_EQ(at(10, 4), 100);
  EXPECT_EQ(picture.pixel(5, 5)[3], 255);
}

TEST(LooksCommand, EveryLookRendersATinyTileAndIsIndexed) {
  test::TempDir dir;
  const std::string sheet = dir.File("looks.png");
  const test::ExeResult r =
      test::RunHostExe({"looks", "--out", sheet, "--tile", "16x9", "--columns", "16", "--time", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  // 151 tiles in 16 columns: 10 rows; 16·(16 + 4) + 4 = 324 wide, 10·(9 + 4) + 4 = 134 high.
  const RgbaImage picture = ReadPng(sheet);
  EXPECT_EQ(picture.width, 324);
  EXPECT_EQ(picture.height, 134);
  std::istringstream index(test::ReadFile(dir.File("looks.txt")));
  std::vector<std::string> lines;
  for (std::string line; std::getline(index, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 151u);
  EXPECT_EQ(lines[0], "1\tCustom\tCustom");
  EXPECT_EQ(lines[96], "97\tMost Wanted: Museum Terminal Green (Phosphor Trail)\tVintage");
  EXPECT_EQ(lines[150], "151\tOff-Screen Recording (Camera Shake)\tVintage");
}

TEST(LooksCommand, RefusesAMissingOutAndABadTile) {
  test::TempDir dir;
  EXPECT_EQ(test::RunHostExe({"looks"}).status, 2);
  EXPECT_EQ(test::RunHostExe({"looks", "--out", dir.File("a.png"), "--tile", "16"}).status, 2);
  EXPECT_EQ(test::RunHostExe({"looks", "--out", dir.File("a.png"), "--tile", "4x4"}).status, 2);
}

}  // namespace
}  // namespace kova::host
