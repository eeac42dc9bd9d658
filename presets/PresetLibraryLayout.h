// The preset library window's layout, by hand in client pixels: header row
// with the tabs, Split button and search box; the preview pane; the splitter;
// the grid of cards with its scroll bar; the footer with Apply and Cancel.
// Lengths are given at 96 dpi and scaled to the window's dpi.
#pragma once
#include "presets/PresetLibraryState.h"

namespace kova {

// The window's dots per inch: 96 for a null window; else GetDpiForWindow,
// looked up by name in the system library (0 read as 96); without that
// function the device context's LOGPIXELSX (96 when 0 or below, or without a
// device context).
int GetWindowDpi(HWND window);

// Lays the library window out from its client size and dpi, moves the preview
// pane and the search box, and clamps the scroll position. Nothing without a
// state or a main window.
void LayoutLibraryWindow(KOVAPresetLibraryState* state);

// All of the layout's arithmetic for a client area at a dpi (0 or below read
// as 96), into the state.
// A null state does nothing.
void ComputeLibraryLayout(KOVAPresetLibraryState* state, int dpi, int clientWidth, int clientHeight);

// The list position of the card at client point (x, y), or -1 (outside the
// grid, in a gap, past the last card).
int LibraryCardAt(const KOVAPresetLibraryState* state, int x, int y);

// A card's rectangle in column `column`, row `row`, in floats: the scroll
// position is not truncated.
struct LibraryCardBox {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;
};
LibraryCardBox LibraryCardRect(const KOVAPresetLibraryState* state, int column, int row);

// The favourite star's square on the card in column `column`, row `row`.
RECT LibraryStarRect(const KOVAPresetLibraryState* state, int column, int row);

}  // namespace kova
