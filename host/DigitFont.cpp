/*
 * Draws numbers by filling squares: a black box first, then one white square for each set bit of
 * each digit's glyph. The box size functions and the drawing share the same cell grid, so a change
 * of spacing must be made in both.
 */
#include "host/DigitFont.h"

#include <cstdint>
#include <string>

namespace kova::host {
namespace {

// One row per byte, the low three bits left to right (4 = left cell).
constexpr uint8_t kGlyphs[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

void Fill(RgbaImage& picture, int x0, int y0, int w, int h, uint16_t level) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      // Clipping is done per pixel, so a box may start at negative coordinates or run off any
      // edge.
      if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
      uint16_t* p = picture.pixel(x, y);
      p[0] = p[1] = p[2] = level;
      p[3] = picture.full_scale();
    }
}

}  // namespace

int NumberBoxWidth(int number, int scale) {
  const int digits = int(std::to_string(number < 0 ? 0 : number).size());
  // For 42 at scale 2 this is (2 * 4 + 1) * 2 = 18 pixels. Negative numbers are measured as 0,
  // just as they are drawn.
  return (digits * 4 + 1) * scale;  // 3 cells a digit, 1 between, 1 each side
}

int NumberBoxHeight(int scale) { return 7 * scale; }

void DrawNumber(RgbaImage& picture, int x, int y, int number, int scale) {
  const std::string text = std::to_string(number < 0 ? 0 : number);
  Fill(picture, x, y, NumberBoxWidth(number, scale), NumberBoxHeight(scale), 0);
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = kGlyphs[text[i] - '0'];
    // Digits advance by four cells, after one cell of left margin.
    const int gx = x + (1 + int(i) * 4) * scale;
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (glyph[row] & (4 >> col))
          Fill(picture, gx + col * scale, y + (1 + row) * scale, scale, scale, picture.full_scale());
  }
}

}  // namespace kova::host
