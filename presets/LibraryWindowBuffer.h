// The library's main window paints off-screen: a paint message draws the whole
// client area into a cairo canvas of the client size, which is then copied to
// the window in one block, so nothing flickers while the window resizes or
// animates.
#pragma once
#include <functional>

#include "platform/canvas/Canvas.h"
#include "platform/winui/WinUser.h"

namespace kova {

// Answers a paint message of `window`: paint begin, `paint` onto a canvas of
// the client size, one copy of it to the window, paint end. Returns what
// `paint` returned; NotReady when no canvas of that size could be made (the
// window is then only validated). A client area without size paints nothing.
canvas::Status PaintThroughBuffer(HWND window, const std::function<canvas::Status(canvas::Canvas&)>& paint);

}  // namespace kova
