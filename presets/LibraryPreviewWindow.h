// The preview pane's window procedure: it paints the pane straight onto its
// device context (the picture in the halftone stretch), zooms with the wheel
// about the cursor, pans while the right button is dragged (the mouse
// captured), returns to the fitted view on a left double-click and stops a
// drag when its mode is cancelled. The state pointer arrives as the creation
// parameter and is kept in the window's user data.
#pragma once
#include "platform/winui/WinUser.h"

namespace kova {

LRESULT LibraryPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kova
