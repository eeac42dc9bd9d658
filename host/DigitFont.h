// A tiny built-in font of the ten digits, 3 by 5 cells each, for marking
// pictures with numbers (the tiles of a contact sheet).
#pragma once
#include "host/RgbaImage.h"

namespace kova::host {

// Draws the decimal digits of `number` (0 or more) with their top-left corner
// at (x, y), each font cell `scale` pixels square, white on a black box one cell
// wider all round. Parts outside the picture are skipped.
void DrawNumber(RgbaImage& picture, int x, int y, int number, int scale);

// The width and height DrawNumber covers, box included.
int NumberBoxWidth(int number, int scale);
int NumberBoxHeight(int scale);

}  // namespace kova::host
