// Paint bookkeeping: each window's invalid rectangle, the paint message made
// from it while the queue is otherwise idle, and paint begin and end, which
// validate it. A paint draws only inside the area it was given.
#include <algorithm>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

namespace {

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsEmptyRect(r) ? RECT{0, 0, 0, 0} : r;
}

RECT Union(const RECT& a, const RECT& b) {
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

namespace kova::winui::detail {

bool NextPaintMessage(std::thread::id thread, MSG* msg) {
  Hold hold(Sys().lock);
  for (auto& [handle, w] : Sys().windows)
    if (w.thread == thread && w.invalid && IsShown(w)) {
      *msg = MakeMessage(handle, WM_PAINT, 0, 0);
      return true;
    }
  return false;
}

}  // namespace kova::winui::detail

extern "C" {

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return FALSE;
  const RECT client = ClientRectOf(*w);
  const RECT add = rect != nullptr ? Intersect(*rect, client) : client;
  if (IsEmptyRect(add)) return TRUE;
  w->invalidRect = w->invalid ? Union(w->invalidRect, add) : add;
  w->invalid = true;
  w->erase = w->erase || erase != FALSE;
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return FALSE;
  // A rectangle that does not cover the whole invalid area leaves it as it is
  // (the area is kept as one rectangle).
  if (rect == nullptr || (rect->left <= w->invalidRect.left && rect->top <= w->invalidRect.top &&
                          rect->right >= w->invalidRect.right && rect->bottom >= w->invalidRect.bottom)) {
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{0, 0, 0, 0};
  }
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return FALSE;
  if (rect != nullptr) *rect = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
  return w->invalid ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
  bool paint = false;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    if (w == nullptr) return FALSE;
    paint = w->invalid && IsShown(*w);
  }
  if (paint) SendMessageW(window, WM_PAINT, 0, 0);
  return TRUE;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint) {
  if (paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  bool erase = false;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    if (w == nullptr) return nullptr;
    paint->rcPaint = w->invalid ? w->invalidRect : RECT{0, 0, 0, 0};
    erase = w->erase;
    w->invalid = false;
    w->erase = false;
    w->invalidRect = RECT{0, 0, 0, 0};
  }
  paint->hdc = OpenDeviceContext(window, &paint->rcPaint);
  // fErase stays set when the window left the background to its paint.
  if (erase) paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) == 0;
  return paint->hdc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint != nullptr && paint->hdc != nullptr) CloseDeviceContext(paint->hdc);
  return TRUE;
}

}  // extern "C"
