#include "host/ContactSheet.h"

#include <algorithm>
#include <cstdint>

#include "host/HostError.h"

namespace kova::host {
namespace {

// The checkerboard behind a cell: 8-pixel squares of two greys.
uint16_t Checker(int x, int y) { return ((x / 8 + y / 8) & 1) ? 96 : 64; }

// Box average of the source area that maps onto target pixel (tx, ty), composited
// over the checkerboard at sheet position (sx, sy). Channels come out as 8 bits.
void ScaledPixel(const RgbaImage& src, double scale, int tx, int ty, int sx, int sy, uint16_t* out) {
  const int x0 = int(tx / scale), x1 = std::max(x0 + 1, std::min(src.width, int((tx + 1) / scale)));
  const int y0 = int(ty / scale), y1 = std::max(y0 + 1, std::min(src.height, int((ty + 1) / scale)));
  const double full = src.full_scale();
  double sum[4] = {0, 0, 0, 0};
  int n = 0;
  for (int y = y0; y < y1 && y < src.height; ++y)
    for (int x = x0; x < x1 && x < src.width; ++x, ++n)
      for (int c = 0; c < 4; ++c) sum[c] += src.pixel(x, y)[c] / full;
  if (n == 0) n = 1;
  const double a = sum[3] / n;
  const double back = Checker(sx, sy) / 255.0;
  for (int c = 0; c < 3; ++c) {
    const double v = sum[c] / n * a + back * (1.0 - a);
    out[c] = uint16_t(std::clamp(v * 255.0 + 0.5, 0.0, 255.0));
  }
  out[3] = 255;
}

}  // namespace

RgbaImage MakeContactSheet(const std::vector<RgbaImage>& pictures, const SheetLayout& layout) {
  if (pictures.empty()) throw HostError(kExitBadInput, "a contact sheet needs at least one picture");
  if (layout.columns < 1 || layout.cellWidth < 1 || layout.cellHeight < 1 || layout.gap < 0)
    throw HostError(kExitBadInput, "a contact sheet needs at least one column and cells of at least 1x1");
  const int columns = std::min<int>(layout.columns, int(pictures.size()));
  const int rows = int((pictures.size() + size_t(columns) - 1) / size_t(columns));
  const int64_t w = int64_t(columns) * (layout.cellWidth + layout.gap) + layout.gap;
  const int64_t h = int64_t(rows) * (layout.cellHeight + layout.gap) + layout.gap;
  if (w > kMaxPictureSide || h > kMaxPictureSide)
    throw HostError(kExitBadInput, "the contact sheet would be larger than 16384 pixels a side");

  RgbaImage sheet(int(w), int(h), 8);
  for (int y = 0; y < sheet.height; ++y)
    for (int x = 0; x < sheet.width; ++x) {
      uint16_t* p = sheet.pixel(x, y);
      p[0] = p[1] = p[2] = 24;
      p[3] = 255;
    }
  for (size_t i = 0; i < pictures.size(); ++i) {
    const RgbaImage& src = pictures[i];
    if (src.width < 1 || src.height < 1) continue;
    const double scale = std::min({1.0, double(layout.cellWidth) / src.width, double(layout.cellHeight) / src.height});
    const int tw = std::max(1, int(src.width * scale)), th = std::max(1, int(src.height * scale));
    const int cx = layout.gap + int(i % size_t(columns)) * (layout.cellWidth + layout.gap) + (layout.cellWidth - tw) / 2;
    const int cy = layout.gap + int(i / size_t(columns)) * (layout.cellHeight + layout.gap) + (layout.cellHeight - th) / 2;
    for (int ty = 0; ty < th; ++ty)
      for (int tx = 0; tx < tw; ++tx) ScaledPixel(src, scale, tx, ty, cx + tx, cy + ty, sheet.pixel(cx + tx, cy + ty));
  }
  return sheet;
}

}  // namespace kova::host
