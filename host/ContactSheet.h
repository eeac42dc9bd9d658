// A contact sheet: pictures laid out in a grid of equal cells, each scaled down
// (never up) to fit its cell with its aspect kept, over a grey checkerboard so
// that transparent areas show. An 8-bit RGBA picture, fully opaque.
#pragma once
#include <vector>

#include "host/RgbaImage.h"

namespace kova::host {

struct SheetLayout {
  int columns = 4;
  int cellWidth = 320;
  int cellHeight = 180;
  int gap = 4;  // pixels between cells and around the sheet
};

// Throws HostError (bad input) when there is no picture or the sheet would be
// wider or taller than kMaxPictureSide.
RgbaImage MakeContactSheet(const std::vector<RgbaImage>& pictures, const SheetLayout& layout);

}  // namespace kova::host
