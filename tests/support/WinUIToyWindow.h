// A toy window class for the Windows-UI stand-in's tests: it records every
// message its windows get and passes it on to the default procedure, unless a
// test says the class handles it.
#pragma once
#include <set>
#include <vector>

#include "platform/winui/WinUIStandIn.h"

namespace kova::toywin {

struct Received {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

inline std::vector<Received>& Log() {
  static std::vector<Received> log;
  return log;
}

// Messages the toy class answers itself (0) instead of passing on.
inline std::set<UINT>& Handled() {
  static std::set<UINT> handled;
  return handled;
}

inline LRESULT ToyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Received{window, message, wParam, lParam});
  if (Handled().count(message) != 0) return 0;
  return DefWindowProcW(window, message, wParam, lParam);
}

// Registers a class of `proc` (the recording toy procedure by default); the
// system's answer, 0 when the name is taken.
inline ATOM RegisterToyClass(const char16_t* name, UINT style, WNDPROC proc = ToyProc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  return RegisterClassExW(&wc);
}

// A fresh window system with two toy classes: "Toy" (double-clicks) and
// "PlainToy" (none).
inline void StartToyWorld() {
  winui::ResetWindowSystem();
  Log().clear();
  Handled().clear();
  RegisterToyClass(u"Toy", CS_DBLCLKS);
  RegisterToyClass(u"PlainToy", 0);
}

inline HWND MakeTopLevel(const char16_t* cls, int x, int y, int w, int h, DWORD style = WS_OVERLAPPEDWINDOW) {
  return CreateWindowExW(0, cls, u"toy", style | WS_VISIBLE, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
}

inline HWND MakeChild(HWND parent, const char16_t* cls, int id, int x, int y, int w, int h) {
  return CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, x, y, w, h, parent,
                         reinterpret_cast<HMENU>(uintptr_t(id)), nullptr, nullptr);
}

// Reads and dispatches until GetMessageW stops; returns its last result.
inline BOOL Pump() {
  MSG msg{};
  BOOL got = 0;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return got;
}

// The messages of `message` the log holds for `window`.
inline std::vector<Received> Got(HWND window, UINT message) {
  std::vector<Received> out;
  for (const Received& r : Log())
    if (r.window == window && r.message == message) out.push_back(r);
  return out;
}

}  // namespace kova::toywin
