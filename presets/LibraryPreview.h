// The library's preview pane: the rendered look fitted into the pane, zoomed
// with the wheel about the cursor and panned without limit, split into before
// (left) and after (right) halves while the split view is on; "NO SIGNAL" when
// there is nothing to show.
#pragma once
#include "platform/canvas/Canvas.h"
#include "presets/PresetLibraryState.h"

namespace kova {

// Where the image lands in a pane of width x height client pixels.
struct LibraryPreviewPlacement {
  bool image = false;  // false: the pane shows "NO SIGNAL"
  double fit = 0;      // the scale that fits the whole image into the pane at zoom 1
  canvas::RectI dest;  // the whole image's rectangle (x, y, dw, dh)
  bool split = false;  // the left half shows the source, the right half the render
};

// True when the image has a positive size and all of its pixels.
bool LibraryImageHasPixels(const KOVALibraryImage& image);

LibraryPreviewPlacement PlaceLibraryPreview(const KOVAPresetLibraryState* state, int width, int height);

// Paints the pane (client width x height) from the state alone. Returns the
// status of the last drawing call that failed (Ok when none did).
canvas::Status PaintLibraryPreview(canvas::Canvas& canvas, const KOVAPresetLibraryState* state, int width,
                                   int height);

// The wheel over the pane: `delta` in wheel units (120 a notch), the cursor at
// (cursorX, cursorY) in client pixels. Zooms by 1.12 a whole notch within
// 0.1..10, keeping the image point under the cursor in place. True when the
// view changed (the pane repaints).
bool ZoomLibraryPreview(KOVAPresetLibraryState* state, int delta, int cursorX, int cursorY, int width, int height);

// The fitted, centred view: zoom 1, no pan.
void ResetLibraryPreviewView(KOVAPresetLibraryState* state);

}  // namespace kova
