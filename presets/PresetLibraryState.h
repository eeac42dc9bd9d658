// The preset library window's record: one per open window, owned by the call
// that opens it. The window, its preview pane and its search box keep a pointer
// to it.
#pragma once
#include <cstdint>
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
};
