/*
 * Runs the caller's paint function on a memory canvas between BeginPaint and EndPaint and copies
 * the finished pixels to the window.
 */
#include "presets/LibraryWindowBuffer.h"

#include "platform/canvas/CairoCanvas.h"
#include "presets/LibraryDeviceCanvas.h"

namespace kova {

canvas::Status PaintThroughBuffer(HWND window, const std::function<canvas::Status(canvas::Canvas&)>& paint) {
  PAINTSTRUCT ps{};
  // Called even when nothing can be drawn, because it validates the update region; without that
  // Windows would keep sending paint messages. The single exit below keeps it paired with
  // EndPaint.
  HDC dc = BeginPaint(window, &ps);
  RECT client{};
  GetClientRect(window, &client);
  canvas::Status status = canvas::Status::Ok;
  if (dc != nullptr && client.right > 0 && client.bottom > 0) {
    canvas::CairoCanvas buffer(client.right, client.bottom);
    if (!buffer.Ready()) {
      status = canvas::Status::NotReady;
    } else {
      status = paint(buffer);
      const BITMAPINFO info = LibraryBitmapInfo(client.right, client.bottom);
      SetDIBitsToDevice(dc, 0, 0, DWORD(client.right), DWORD(client.bottom), 0, 0, 0, UINT(client.bottom),
                        buffer.Bgra(), &info, DIB_RGB_COLORS);
    }
  }
  EndPaint(window, &ps);
  return status;
}

}  // namespace kova
