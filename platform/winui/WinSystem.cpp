/*
 * Creates the process's window-system record on first use and answers the lookup, geometry and
 * visibility questions asked about it. Screen positions are worked out on demand by climbing
 * parent links, as a child stores its rectangle relative to its parent's client area. The record
 * helpers take no lock, so the caller holds it for as long as it uses a returned pointer; the
 * public calls at the end take it themselves.
 */
#include "platform/winui/WinSystem.h"

namespace kova::winui::detail {

System& Sys() {
  static System* system = [] {
    auto* s = new System();  // lives for the process: windows may outlive static destruction order
    // Gets the record as an argument because calling Sys() here would re-enter the initialization
    // of its own static.
    RegisterSystemClasses(*s);
    return s;
  }();
  return *system;
}

HWND ReadWindowSlot(HWND System::*slot) {
  Hold hold(Sys().lock);
  return Sys().*slot;
}

WindowRecord* Find(HWND window) {
  if (window == nullptr) return nullptr;
  auto& windows = Sys().windows;
  auto it = windows.find(window);
  return it == windows.end() ? nullptr : &it->second;
}

bool HasFrame(const WindowRecord& w) {
  if (w.style & WS_CHILD) return false;
  // An overlapped window always has its caption and sizing frame; a popup
  // only when it asks for a caption.
  return (w.style & WS_POPUP) == 0 || (w.style & WS_CAPTION) == WS_CAPTION;
}

RECT FrameInsets(const WindowRecord& w) {
  // The same thickness at every dpi: 8 pixels left, right and bottom, and the
  // caption's 31 on top.
  if (!HasFrame(w)) return RECT{0, 0, 0, 0};
  return RECT{8, 31, 8, 8};
}

// For a child at (10, 20) in a framed parent at (100, 100), the parent's origin (108, 131) is
// added, giving (118, 151).
POINT ClientOrigin(const WindowRecord& w) {
  const RECT in = FrameInsets(w);
  POINT origin{w.rect.left + in.left, w.rect.top + in.top};
  if (WindowRecord* parent = Find(w.parent)) {
    const POINT p = ClientOrigin(*parent);
    origin.x += p.x;
    origin.y += p.y;
  }
  return origin;
}

RECT ClientRectOf(const WindowRecord& w) {
  const RECT in = FrameInsets(w);
  LONG width = w.rect.right - w.rect.left - in.left - in.right;
  LONG height = w.rect.bottom - w.rect.top - in.top - in.bottom;
  // A window smaller than its frame has an empty client area, never a negative one.
  return RECT{0, 0, width > 0 ? width : 0, height > 0 ? height : 0};
}

bool IsShown(const WindowRecord& w) {
  if (!w.visible) return false;
  WindowRecord* parent = Find(w.parent);
  return parent == nullptr || IsShown(*parent);
}

int DpiOf(const WindowRecord& w) { return w.dpi != 0 ? w.dpi : Sys().monitorDpi; }

// Indexing creates an empty queue on a thread's first use.
ThreadQueue& QueueOf(std::thread::id thread) { return Sys().queues[thread]; }

bool IsAtom(LPCWSTR name) { return reinterpret_cast<uintptr_t>(name) < 0x10000; }

std::u16string LowerName(LPCWSTR name) {
  std::u16string out;
  if (name == nullptr || IsAtom(name)) return out;
  for (const char16_t* p = name; *p; ++p) out += (*p >= u'A' && *p <= u'Z') ? char16_t(*p - u'A' + u'a') : *p;
  return out;
}

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg{};
  msg.hwnd = window;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  msg.time = Sys().clock;
  msg.pt = Sys().cursorPos;
  return msg;
}

}  // namespace kova::winui::detail

namespace kova::winui {

using namespace detail;

HCURSOR CurrentCursor() {
  Hold hold(Sys().lock);
  return Sys().cursor;
}

std::vector<TopmostCall> TopmostCalls() {
  Hold hold(Sys().lock);
  return Sys().topmostCalls;
}

size_t LiveWindowCount() {
  Hold hold(Sys().lock);
  return Sys().windows.size();
}

void SetWorkArea(RECT area) {
  Hold hold(Sys().lock);
  Sys().workArea = area;
}

void ResetWindowSystem() {
  System& s = Sys();
  Hold hold(s.lock);
  // System classes stay because they are registered only once, when the record is created.
  for (auto it = s.classes.begin(); it != s.classes.end();) it = it->second.system ? std::next(it) : s.classes.erase(it);
  s.windows.clear();
  s.topLevels.clear();
  s.queues.clear();
  s.input.clear();
  s.clock = 0;
  s.timers.clear();
  s.focus = s.capture = s.active = s.foreground = s.leaveTracked = nullptr;
  s.cursorPos = POINT{};
  s.buttons = 0;
  s.lastClick = ClickRecord{};
  s.cursor = nullptr;
  s.monitorDpi = 96;
  s.dpiFunctionHidden = false;
  s.deviceContextsHidden = false;
  s.workArea = RECT{0, 0, 1920, 1040};
  s.topmostCalls.clear();
  ResetEditControls();
  ResetDeviceContexts();
}

}  // namespace kova::winui
