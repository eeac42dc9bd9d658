#include "presets/LibraryWindowBuffer.h"

#include "platform/canvas/CairoCanvas.h"

namespace kova {

canvas::Status PaintThroughBuffer(HWND window, const std::function<canvas::Status(canvas::Canvas&)>& paint) {
  PAINTSTRUCT ps{};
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
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      info.bmiHeader.biWidth = client.right;
      info.bmiHeader.biHeight = -client.bottom;  // rows top-down
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      SetDIBitsToDevice(dc, 0, 0, DWORD(client.right), DWORD(client.bottom), 0, 0, 0, UINT(client.bottom),
                        buffer.Bgra(), &info, DIB_RGB_COLORS);
    }
  }
  EndPaint(window, &ps);
  return status;
}

}  // namespace kova
