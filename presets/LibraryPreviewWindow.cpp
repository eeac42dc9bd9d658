/*
 * Runs the preview pane from window messages. Creation stores the library state in the window, and
 * later messages fetch it from there. Input handlers change the view fields in that state and
 * invalidate the pane, leaving the drawing to the next WM_PAINT. A drag spans several messages:
 * button down records the start, moves compute the pan, and button up or a cancel ends it.
 */
#include "presets/LibraryPreviewWindow.h"

#include "presets/LibraryPreview.h"
#include "presets/LibraryDeviceCanvas.h"

namespace kova {
namespace {

KOVAPresetLibraryState* PaneState(HWND window) {
  return reinterpret_cast<KOVAPresetLibraryState*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

}  // namespace

LRESULT LibraryPreviewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    if (cs != nullptr) SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
    // The default result must be passed on, because FALSE here would abort the window's creation.
    return DefWindowProcW(window, message, wParam, lParam);
  }
  // Null for messages that arrive before WM_NCCREATE, hence the checks below.
  KOVAPresetLibraryState* s = PaneState(window);
  switch (message) {
    case WM_PAINT: {
      // Straight onto the pane: its background, then the picture in the
      // halftone stretch, or "NO SIGNAL".
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(window, &ps);
      RECT client{};
      GetClientRect(window, &client);
      if (dc != nullptr) {
        SetStretchBltMode(dc, HALFTONE);
        LibraryDeviceCanvas pane(dc, int(client.right), int(client.bottom));
        PaintLibraryPreview(pane, s, int(client.right), int(client.bottom));
      }
      // Runs even without a device context, to close the BeginPaint call.
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      // Claims the erase as done; painting fills the background itself, which avoids flicker.
      return 1;
    case WM_MOUSEWHEEL: {
      if (s == nullptr) break;
      POINT cursor{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};  // screen pixels
      // Wheel messages carry screen coordinates, unlike the button and move messages.
      ScreenToClient(window, &cursor);
      RECT client{};
      GetClientRect(window, &client);
      if (ZoomLibraryPreview(s, GET_WHEEL_DELTA_WPARAM(wParam), cursor.x, cursor.y, client.right, client.bottom)) {
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    }
    case WM_RBUTTONDOWN:
      if (s == nullptr) break;
      // Capture keeps the moves coming when the cursor leaves the pane.
      SetCapture(window);
      s->rightDragging = true;
      s->rightDragStart = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      s->rightDragPanX = s->panX;
      s->rightDragPanY = s->panY;
      return 0;
    case WM_MOUSEMOVE:
      if (s == nullptr || !s->rightDragging) break;
      // Measured from the drag's start, not the last move: pan 10, start 100 and cursor 130 give
      // 40.
      s->panX = s->rightDragPanX + (GET_X_LPARAM(lParam) - s->rightDragStart.x);
      s->panY = s->rightDragPanY + (GET_Y_LPARAM(lParam) - s->rightDragStart.y);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_RBUTTONUP:
      if (s == nullptr) break;
      if (GetCapture() == window) ReleaseCapture();
      s->rightDragging = false;
      return 0;
    case WM_CANCELMODE:
      if (s == nullptr) break;
      s->rightDragging = false;
      InvalidateRect(window, nullptr, FALSE);
      // The default handling releases the mouse capture.
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
      if (s == nullptr) break;
      ResetLibraryPreviewView(s);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kova
