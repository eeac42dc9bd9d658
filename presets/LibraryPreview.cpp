/*
 * Turns the library state into what the preview pane shows and updates that state for the wheel.
 * Placement is worked out afresh at each paint from the stored zoom and pan, so painting writes
 * nothing back. The zoom function inverts the same formula (centring margin plus pan) to find its
 * new pan, so the two must change together or the image slides under the cursor.
 */
#include "presets/LibraryPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "engine/base/FloatToInt.h"
#include "presets/LibraryPainter.h"

namespace kova {
namespace {

constexpr double kPreviewZoomStep = 1.12;
constexpr double kPreviewZoomMin = 0.1;
constexpr double kPreviewZoomMax = 10.0;
constexpr int kWheelNotch = 120;

// a + b limited to the 32-bit range.
int AddSaturating(int a, int b) {
  // The sum is formed in 64 bits, where two ints cannot overflow, and only then narrowed.
  return int(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

// Sharing an edge is not enough: x = -50 with width 50 ends at 0 and is outside.
bool TouchesPane(canvas::RectI r, int width, int height) {
  return r.width > 0 && r.height > 0 && int64_t(r.x) + r.width > 0 && r.x < width && int64_t(r.y) + r.height > 0 &&
         r.y < height;
}

// The smaller ratio wins, so that both sides fit: 1920 x 1080 in a 960 x 600 pane gives min(0.5,
// 0.556) = 0.5. The image must have a positive size.
double FitOf(const KOVALibraryImage& image, int width, int height) {
  return std::min(double(width) / image.width, double(height) / image.height);
}

}  // namespace

bool LibraryImageHasPixels(const KOVALibraryImage& image) {
  return image.width > 0 && image.height > 0 &&
         image.pixels.size() >= size_t(image.width) * size_t(image.height) * 4;
}

LibraryPreviewPlacement PlaceLibraryPreview(const KOVAPresetLibraryState* state, int width, int height) {
  LibraryPreviewPlacement place;
  if (!state || !LibraryImageHasPixels(state->processedImage)) return place;
  const KOVALibraryImage& image = state->processedImage;
  place.image = true;
  place.fit = FitOf(image, width, height);
  const double scale = place.fit * std::clamp(state->zoom, kPreviewZoomMin, kPreviewZoomMax);
  // Adding 0.5 before truncation rounds a size to the nearest pixel. At zoom 1, 1920 x 1080 in 960
  // x 600 becomes 960 x 540 at x 0, y 30.
  place.dest.width = TruncToInt32(scale * image.width + 0.5);
  place.dest.height = TruncToInt32(scale * image.height + 0.5);
  place.dest.x = TruncToInt32((width - scale * image.width) / 2.0 + state->panX + 0.5);
  place.dest.y = TruncToInt32((height - scale * image.height) / 2.0 + state->panY + 0.5);
  const KOVALibraryImage& source = state->sourceImage;
  // Both halves share one destination and one column split, so the source must match the render's
  // size exactly.
  place.split = state->splitView && LibraryImageHasPixels(source) && source.width == image.width &&
                source.height == image.height;
  return place;
}

canvas::Status PaintLibraryPreview(canvas::Canvas& canvas, const KOVAPresetLibraryState* state, int width,
                                   int height) {
  LibraryPainter painter(canvas);
  painter.FillSolid(canvas::RectI{0, 0, width, height}, canvas::MakeArgb(255, 18, 18, 18));
  const LibraryPreviewPlacement place = PlaceLibraryPreview(state, width, height);
  if (!place.image) {
    painter.Text("NO SIGNAL", canvas::Font{"Segoe UI", 24.0f, true},
                 canvas::RectF{0, 0, float(width), float(height)},
                 canvas::TextLayout{canvas::TextLayout::Align::Centre, canvas::TextLayout::Align::Centre},
                 canvas::Grey(60));
    return painter.LastFailure();
  }
  const KOVALibraryImage& image = state->processedImage;
  const canvas::RectI d = place.dest;
  auto show = [&](const KOVALibraryImage& from, canvas::RectI source, canvas::RectI dest) {
    if (source.width > 0 && TouchesPane(dest, width, height)) {
      painter.Bitmap(from.pixels.data(), from.width, from.height, source, dest);
    }
  };
  if (place.split) {
    // The right half takes what integer division leaves over, so no column is lost: 5 image
    // columns split 2 and 3, and 101 pane pixels 50 and 51.
    const int half = d.width / 2, columns = image.width / 2;
    show(state->sourceImage, canvas::RectI{0, 0, columns, image.height}, canvas::RectI{d.x, d.y, half, d.height});
    show(image, canvas::RectI{columns, 0, image.width - columns, image.height},
         canvas::RectI{AddSaturating(d.x, half), d.y, d.width - half, d.height});
  } else {
    show(image, canvas::RectI{0, 0, image.width, image.height}, d);
  }
  return painter.LastFailure();
}

bool ZoomLibraryPreview(KOVAPresetLibraryState* state, int delta, int cursorX, int cursorY, int width, int height) {
  if (!state || !LibraryImageHasPixels(state->processedImage) || width <= 1 || height <= 1 || delta == 0) {
    return false;
  }
  // Division truncates toward zero: 300 gives 2 notches, 60 gives none and is dropped, not saved
  // for the next call.
  const int notches = delta / kWheelNotch;
  if (notches == 0) return false;
  // The zoom the pane shows (a stored value outside the limits is drawn at them).
  const double shown = std::isfinite(state->zoom) ? std::clamp(state->zoom, kPreviewZoomMin, kPreviewZoomMax) : 1.0;
  double zoom = shown;
  for (int i = 0; i < std::abs(notches); ++i) {
    if (notches > 0 ? zoom >= kPreviewZoomMax : zoom <= kPreviewZoomMin) break;
    zoom = notches > 0 ? zoom * kPreviewZoomStep : zoom / kPreviewZoomStep;
  }
  zoom = std::clamp(zoom, kPreviewZoomMin, kPreviewZoomMax);
  // Compared with the stored zoom, not the shown one: a stored 20 is drawn at 10, and zooming in
  // still writes 10 back.
  if (!(std::fabs(zoom - state->zoom) >= 0.0001)) return false;
  const KOVALibraryImage& image = state->processedImage;
  const double fit = FitOf(image, width, height);
  const double before = shown * fit, after = zoom * fit;
  // The cursor's distance from the old left edge, divided by the old scale, is the image point;
  // times the new scale, it gives the new left edge, from which the new centring margin is taken.
  // For pane and image 800 wide, fit 1, no pan, cursor 200 and zoom 1.12: 200 - 224 + 48 = 24.
  state->panX = cursorX - (cursorX - ((width - before * image.width) / 2.0 + state->panX)) / before * after -
                (width - after * image.width) / 2.0;
  state->panY = cursorY - (cursorY - ((height - before * image.height) / 2.0 + state->panY)) / before * after -
                (height - after * image.height) / 2.0;
  state->zoom = zoom;
  return true;
}

void ResetLibraryPreviewView(KOVAPresetLibraryState* state) {
  if (!state) return;
  state->zoom = 1.0;
  state->panX = 0.0;
  state->panY = 0.0;
}

}  // namespace kova
