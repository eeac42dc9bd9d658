/*
 * Scales pictures down into the cells of one sheet by box averaging, holding only one target row
 * of sums at a time. The constructor fixes the grid and paints the background, and Begin() works
 * out the scale, the position and the column map of a picture. AddRow() adds source rows to the
 * sums, and each move to a new target row first has FinishTargetRow() write out the old one. End()
 * writes the last row, so without it the bottom line of the picture would be missing.
 */
#include "host/ContactSheet.h"

#include <algorithm>

#include "host/HostError.h"

namespace kova::host {
namespace {

// The checkerboard behind a cell: 8-pixel squares of two greys.
uint16_t Checker(int x, int y) { return ((x / 8 + y / 8) & 1) ? 96 : 64; }

// The source span [first, last) that target pixel t averages: scaled down by
// `scale` (at most 1), at least one pixel, within the source's `size`.
int SpanFirst(int t, double scale) { return int(t / scale); }
// With a scale of 0.5, target pixel 3 averages source pixels 6 and 7, the span [6, 8). The outer
// max keeps a span from being empty, even if that takes it past `size`, so callers check the
// source bound as well.
int SpanLast(int t, double scale, int size) {
  return std::max(SpanFirst(t, scale) + 1, std::min(size, int((t + 1) / scale)));
}

}  // namespace

ContactSheet::ContactSheet(size_t count, const SheetLayout& layout) : layout_(layout) {
  if (count == 0) throw HostError(kExitBadInput, "a contact sheet needs at least one picture");
  if (layout.columns < 1 || layout.cellWidth < 1 || layout.cellHeight < 1 || layout.gap < 0)
    throw HostError(kExitBadInput, "a contact sheet needs at least one column and cells of at least 1x1");
  // Three pictures in a four-column layout make a sheet three columns wide, without an empty
  // column.
  columns_ = int(std::min<size_t>(size_t(layout.columns), count));
  // Rounds up, so five pictures in four columns need two rows.
  const int64_t rows = int64_t((count + size_t(columns_) - 1) / size_t(columns_));
  // Counts one gap per cell plus a closing one: four 320-pixel columns with gap 4 give 4 * 324 + 4
  // = 1300. The sums are 64-bit so that the limit is tested before the sizes are narrowed to int.
  const int64_t w = int64_t(columns_) * (int64_t(layout.cellWidth) + layout.gap) + layout.gap;
  const int64_t h = rows * (int64_t(layout.cellHeight) + layout.gap) + layout.gap;
  if (w > kMaxPictureSide || h > kMaxPictureSide)
    throw HostError(kExitBadInput, "the contact sheet would be " + std::to_string(w) + "x" + std::to_string(h) +
                                       ", larger than 16384 pixels a side");
  sheet_ = RgbaImage(int(w), int(h), 8);
  for (int y = 0; y < sheet_.height; ++y)
    for (int x = 0; x < sheet_.width; ++x) {
      uint16_t* p = sheet_.pixel(x, y);
      p[0] = p[1] = p[2] = 24;
      p[3] = 255;
    }
}

void ContactSheet::Begin(size_t index, int width, int height, int bits) {
  srcWidth_ = std::max(0, width);
  srcHeight_ = std::max(0, height);
  full_ = bits == 16 ? 65535.0 : 255.0;
  targetRow_ = -1;
  targetWidth_ = targetHeight_ = 0;
  // An empty picture leaves targetWidth_ at 0 and targetRow_ at -1, so AddRow() and End() do
  // nothing and the cell keeps the plain background.
  if (srcWidth_ < 1 || srcHeight_ < 1) return;
  // The 1.0 prevents enlarging. A 640x480 picture in a 320x180 cell gets min(1, 0.5, 0.375) =
  // 0.375 and becomes 240x180.
  scale_ = std::min({1.0, double(layout_.cellWidth) / srcWidth_, double(layout_.cellHeight) / srcHeight_});
  targetWidth_ = std::max(1, int(srcWidth_ * scale_));
  targetHeight_ = std::max(1, int(srcHeight_ * scale_));
  const int step_x = layout_.cellWidth + layout_.gap, step_y = layout_.cellHeight + layout_.gap;
  // Cells fill left to right, then down, and the picture is centred in its cell. Index 5 in four
  // columns is column 1, so a 240-pixel picture in a 320-pixel cell starts at 4 + 324 + 40 = 368.
  cellX_ = layout_.gap + int(index % size_t(columns_)) * step_x + (layout_.cellWidth - targetWidth_) / 2;
  cellY_ = layout_.gap + int(index / size_t(columns_)) * step_y + (layout_.cellHeight - targetHeight_) / 2;
  // Inverts the spans once per picture, so that AddRow() can walk the source samples in order.
  // Source columns that rounding leaves outside the spans stay at -1 and are skipped.
  columnOf_.assign(size_t(srcWidth_), -1);
  for (int t = 0; t < targetWidth_; ++t)
    for (int x = SpanFirst(t, scale_); x < SpanLast(t, scale_, srcWidth_) && x < srcWidth_; ++x) columnOf_[size_t(x)] = t;
  sums_.assign(size_t(targetWidth_) * 4, 0.0);
  counts_.assign(size_t(targetWidth_), 0);
}

void ContactSheet::AddRow(int y, const uint16_t* samples) {
  if (targetWidth_ < 1 || y < 0 || y >= srcHeight_) return;
  // The target row whose span holds source row y (the spans follow each other).
  int t = std::max(targetRow_, 0);
  while (t < targetHeight_ && y >= SpanLast(t, scale_, srcHeight_)) ++t;
  // The search starts at the current target row and never goes back, so a source row above that
  // row's span is dropped, as are rows beyond the last span.
  if (t >= targetHeight_ || y < SpanFirst(t, scale_)) return;
  if (t != targetRow_) {
    // Must run before targetRow_ changes, because it uses targetRow_ to find the line to write.
    if (targetRow_ >= 0) FinishTargetRow();
    targetRow_ = t;
  }
  for (int x = 0; x < srcWidth_; ++x) {
    const int tx = columnOf_[size_t(x)];
    if (tx < 0) continue;
    double* sum = &sums_[size_t(tx) * 4];
    for (int c = 0; c < 4; ++c) sum[c] += samples[size_t(x) * 4 + size_t(c)] / full_;
    ++counts_[size_t(tx)];
  }
}

// Box average of the source area under each pixel of the target row, composited
// over the checkerboard. Channels come out as 8 bits.
void ContactSheet::FinishTargetRow() {
  const int sy = cellY_ + targetRow_;
  for (int tx = 0; tx < targetWidth_; ++tx) {
    const int sx = cellX_ + tx;
    double* sum = &sums_[size_t(tx) * 4];
    const int n = std::max(counts_[size_t(tx)], 1);
    const double a = sum[3] / n;
    const double back = Checker(sx, sy) / 255.0;
    uint16_t* out = sheet_.pixel(sx, sy);
    for (int c = 0; c < 3; ++c) {
      // Blends by the averaged alpha: black at alpha 0.5 over a checker square of 64 gives 32. The
      // 0.5 added below rounds to the nearest level.
      const double v = sum[c] / n * a + back * (1.0 - a);
      out[c] = uint16_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
    }
    out[3] = 255;
    // The sums and counts are reused, so they must be zero before the next target row adds to
    // them.
    std::fill(sum, sum + 4, 0.0);
    counts_[size_t(tx)] = 0;
  }
}

void ContactSheet::End() {
  if (targetRow_ >= 0) FinishTargetRow();
  targetRow_ = -1;
  // A width of 0 makes AddRow() ignore further rows until the next Begin().
  targetWidth_ = 0;
}

void ContactSheet::Place(size_t index, const RgbaImage& picture) {
  Begin(index, picture.width, picture.height, picture.bits);
  for (int y = 0; y < picture.height; ++y) AddRow(y, picture.pixel(0, y));
  End();
}

RgbaImage MakeContactSheet(const std::vector<RgbaImage>& pictures, const SheetLayout& layout) {
  ContactSheet sheet(pictures.size(), layout);
  for (size_t i = 0; i < pictures.size(); ++i) sheet.Place(i, pictures[i]);
  // picture() returns a reference to a member, so without the move the whole sheet would be
  // copied.
  return std::move(sheet.picture());
}

}  // namespace kova::host
