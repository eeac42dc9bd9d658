// A contact sheet: pictures laid out in a grid of equal cells, each scaled down
// (never up) to fit its cell with its aspect kept, over a grey checkerboard so
// that transparent areas show. An 8-bit RGBA picture, fully opaque. The sheet is
// made first, at its final size, and each picture is scaled into its cell row
// by row as it comes: no picture needs to be kept once placed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/RgbaImage.h"

namespace kova::host {

struct SheetLayout {
  int columns = 4;
  int cellWidth = 320;
  int cellHeight = 180;
  int gap = 4;  // pixels between cells and around the sheet
};

class ContactSheet {
 public:
  // A sheet for `count` pictures. Throws HostError (bad input) when there is no
  // picture or the sheet would be wider or taller than kMaxPictureSide: before
  // any memory is taken for it.
  ContactSheet(size_t count, const SheetLayout& layout);

  // Scales a picture of width x height at `bits` into cell `index`: Begin, then
  // AddRow for its rows top to bottom (R, G, B, A samples, width x 4), then End.
  void Begin(size_t index, int width, int height, int bits);
  void AddRow(int y, const uint16_t* samples);
  void End();
  // All three at once for a picture in memory.
  void Place(size_t index, const RgbaImage& picture);

  const SheetLayout& layout() const { return layout_; }
  int columns() const { return columns_; }
  RgbaImage& picture() { return sheet_; }

 private:
  void FinishTargetRow();

  SheetLayout layout_;
  int columns_ = 1;
  RgbaImage sheet_;
  // The picture being placed.
  int srcWidth_ = 0, srcHeight_ = 0;
  double full_ = 255.0, scale_ = 1.0;
  int targetWidth_ = 0, targetHeight_ = 0, cellX_ = 0, cellY_ = 0;
  int targetRow_ = -1;         // the cell row the rows come into, -1 before the first
  std::vector<double> sums_;   // per target pixel of that row: R, G, B, A
  std::vector<int> counts_;    // per target pixel: the samples added
  std::vector<int> columnOf_;  // per source column: its target column, or -1
};

// The whole sheet of pictures in memory.
RgbaImage MakeContactSheet(const std::vector<RgbaImage>& pictures, const SheetLayout& layout);

}  // namespace kova::host
