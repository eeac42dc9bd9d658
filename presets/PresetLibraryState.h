// The preset library window's record: one per open window, owned by the call
// that opens it. The window, its preview pane and its search box keep a pointer
// to it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/winui/WinGdi.h"

// A 32-bit top-down device-independent bitmap: B, G, R, A bytes, rows without
// padding. A cleared image has no pixels, a zero size and an all-zero header.
struct KOVALibraryImage {
  BITMAPINFO header{};
  std::vector<uint8_t> pixels;
  int width = 0;
  int height = 0;
};

struct KOVAPresetLibraryState {
  // Result
  int selectedPreset = 0;   // the preset apply returns
  int previewedPreset = 0;  // the preset processedImage shows, 0 for none

  // Preview images
  KOVALibraryImage processedImage;  // the rendered look
  KOVALibraryImage sourceImage;     // the unprocessed source frame

  // Preview view
  double zoom = 1.0;
  double panX = 0.0;
  double panY = 0.0;
  bool splitView = true;  // before/after halves while the source matches the render

  // Model
  std::vector<std::string> names;         // preset n at index n - 1
  std::vector<std::string> categories;    // the category text of each name
  std::vector<int32_t> filteredPresets;   // the preset numbers shown as cards, in display order

  // Layout
  int dpi = 96;

  // Interaction
  int hoveredCard = -1;      // list position of the card under the mouse
  float hoverAnim[6] = {};   // eased hover amounts, in LibraryHoverAnim order
};

// The six eased hover amounts of the window.
enum LibraryHoverAnim { kHoverApply, kHoverCancel, kHoverSplit, kHoverCard, kHoverTrack, kHoverThumb };
