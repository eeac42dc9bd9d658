// The library window's own paint: background and header band, tabs, the cards
// of the rows that touch the grid, the scroll bar, the three buttons, the
// frames of the preview pane and the search box, and the splitter's grip,
// drawn from the state alone (its layout results) onto a canvas of the
// client's size.
#pragma once
#include "platform/canvas/Canvas.h"
#include "presets/PresetLibraryState.h"

namespace kova {

// Paints the window onto `canvas` (the client area, canvas-sized). Returns the
// status of the last drawing call that failed (Ok when none did); a failed
// call does not stop the paint. A null state paints nothing.
canvas::Status PaintLibraryWindow(canvas::Canvas& canvas, const KOVAPresetLibraryState* state);

// The main window's answer to a paint message: the whole client area painted
// off-screen with PaintLibraryWindow and copied to the window once. Returns
// the paint's status.
canvas::Status PaintLibraryWindowMessage(HWND window, const KOVAPresetLibraryState* state);

// The main window's answer to the search box's colour request on `dc`:
// transparent text background, text RGB(220, 220, 220), background
// RGB(30, 30, 30), and a brush of RGB(30, 30, 30) made once per process.
HBRUSH LibrarySearchBoxColours(HDC dc);

}  // namespace kova
