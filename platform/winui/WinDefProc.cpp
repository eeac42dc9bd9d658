// The default window procedure and calls through a kept procedure.
#include <algorithm>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

extern "C" {

// Without a procedure the message counts as unhandled and answers 0.
LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc != nullptr ? proc(window, message, wParam, lParam) : 0;
}

// Cases that go on to call other window functions first copy what they need from the window's
// record and let go of the lock, so this call does not hold it while other handlers run.
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // The name may be an atom instead of a string pointer, and is then not read as text. TRUE
      // lets the creation go on.
      Hold hold(Sys().lock);
      if (WindowRecord* w = Find(window); w != nullptr && cs != nullptr && cs->lpszName != nullptr &&
                                          !IsAtom(cs->lpszName))
        w->text = cs->lpszName;
      return TRUE;
    }
    case WM_CLOSE:
      DestroyWindow(window);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits are the system's own, so 0xF063 still counts as SC_CLOSE (0xF060).
      // Sending WM_CLOSE gives the window's own procedure the chance to keep the window open.
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(window, WM_CLOSE, 0, 0);
      return 0;
    case WM_MOUSEWHEEL: {
      // Unhandled wheels travel up to the parent.
      HWND parent = nullptr;
      {
        Hold hold(Sys().lock);
        if (WindowRecord* w = Find(window)) parent = w->parent;
      }
      // The parent's procedure may pass the wheel on in the same way, until a window without a
      // parent answers 0.
      return parent != nullptr ? SendMessageW(parent, WM_MOUSEWHEEL, wParam, lParam) : 0;
    }
    case WM_SETTEXT: {
      Hold hold(Sys().lock);
      WindowRecord* w = Find(window);
      if (w == nullptr) return FALSE;
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      w->text = text != nullptr ? std::u16string(text) : std::u16string();
      return TRUE;
    }
    case WM_GETTEXTLENGTH: {
      Hold hold(Sys().lock);
      WindowRecord* w = Find(window);
      // Counts UTF-16 units without the terminator, so a buffer for WM_GETTEXT needs one more.
      return w != nullptr ? LRESULT(w->text.size()) : 0;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (buffer == nullptr || wParam == 0) return 0;
      Hold hold(Sys().lock);
      WindowRecord* w = Find(window);
      if (w == nullptr) return 0;
      // wParam includes the terminator: with room for 5, "window" is copied as "wind" and a null,
      // and 4 is returned.
      const size_t n = std::min<size_t>(w->text.size(), size_t(wParam) - 1);
      w->text.copy(buffer, n);
      buffer[n] = 0;
      return LRESULT(n);
    }
    case WM_PAINT: {
      // The pair marks the area as painted even though nothing is drawn; in Win32 an area left
      // invalid brings WM_PAINT back.
      PAINTSTRUCT ps{};
      BeginPaint(window, &ps);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_ERASEBKGND: {
      // The class background brush over the client area; nothing without one.
      HBRUSH brush = nullptr;
      {
        Hold hold(Sys().lock);
        if (WindowRecord* w = Find(window)) brush = w->classBackground;
      }
      // 0 tells the sender that the background was not erased.
      if (brush == nullptr) return 0;
      RECT client{};
      GetClientRect(window, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush);
      return 1;
    }
    case WM_SETCURSOR: {
      // The class cursor, over the client area.
      HCURSOR cursor = nullptr;
      {
        Hold hold(Sys().lock);
        if (WindowRecord* w = Find(window)) cursor = w->classCursor;
      }
      // The low word of lParam is the hit-test code.
      if (LOWORD(uintptr_t(lParam)) == HTCLIENT && cursor != nullptr) SetCursor(cursor);
      return cursor != nullptr ? TRUE : FALSE;
    }
    case WM_ACTIVATE: {
      // Becoming active: the focus moves here unless it is inside already.
      if (LOWORD(wParam) == WA_INACTIVE) return 0;
      bool inside = false;
      {
        Hold hold(Sys().lock);
        // Climbs from the focused window through its parents, so a focused child control keeps the
        // focus when its window is activated.
        for (WindowRecord* w = Find(Sys().focus); w != nullptr; w = Find(w->parent))
          if (w->handle == window) inside = true;
      }
      if (!inside) SetFocus(window);
      return 0;
    }
    case WM_CANCELMODE:
      // A capture held by another window is left alone.
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case WM_CTLCOLOREDIT:
      // A shared system brush, which the receiver must not delete.
      return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    default:
      return 0;
  }
}

}  // extern "C"
