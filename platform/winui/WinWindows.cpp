// Window classes and windows: creation and destruction, their data slots,
// relations, visibility, enabled state, position, size and z-order.
#include <algorithm>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

namespace {

// Steps by four from 0x10000: when the counter reaches 1 the handle is 0x10004. Real handles
// therefore stay clear of the small markers such as HWND_BOTTOM (1). The counter is shared, so the
// caller holds the lock.
HWND NewHandle(System& s) { return reinterpret_cast<HWND>(uintptr_t(0x10000) + (++s.nextHandle) * 4); }

// Picks the list that holds the window's z-order, front window at index 0: the parent's children,
// or the top levels when no parent is found. The reference points into shared state, so use it
// only under the lock and before the parent's record is erased.
std::vector<HWND>& SiblingsOf(System& s, const WindowRecord& w) {
  if (WindowRecord* parent = Find(w.parent)) return parent->children;
  return s.topLevels;
}

// Puts a top-level window at the top of its band (topmost windows above all others).
void RaiseInBand(System& s, HWND window, bool topmost) {
  auto& list = s.topLevels;
  // Taking the window out first keeps it from appearing twice and from being counted in the band
  // scan below. With topmost T and ordinary A, B in the list, raising B gives T, B, A.
  list.erase(std::remove(list.begin(), list.end(), window), list.end());
  auto at = list.begin();
  if (!topmost)
    while (at != list.end() && Find(*at) != nullptr && Find(*at)->topmost) ++at;
  list.insert(at, window);
}

// Replaces any smaller pending area, since the whole client area covers it. Callers hold the lock
// and set the new rectangle first, because the area is computed from the record as it stands.
void InvalidateWhole(WindowRecord& w) {
  w.invalid = true;
  w.erase = true;
  w.invalidRect = ClientRectOf(w);
}

// Climbs parents only, not owners, so an owned popup is its own root. Answers null for an unknown
// handle.
HWND RootOf(HWND window) {
  WindowRecord* w = Find(window);
  while (w != nullptr && Find(w->parent) != nullptr) w = Find(w->parent);
  return w != nullptr ? w->handle : nullptr;
}

// Removes every trace of the handle that this state keeps, under the caller's lock. The steps
// before the erase still use the record or its sibling list, so the erase from the window map has
// to come after them.
void ForgetWindow(System& s, HWND window) {
  WindowRecord* w = Find(window);
  if (w == nullptr) return;
  auto& siblings = SiblingsOf(s, *w);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
  // These slots hold bare handles; one left behind would make GetActiveWindow and the like answer
  // a window that is gone.
  for (HWND* slot : {&s.focus, &s.capture, &s.active, &s.foreground, &s.leaveTracked})
    if (*slot == window) *slot = nullptr;
  if (s.lastClick.window == window) s.lastClick = ClickRecord{};
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [window](const TimerRecord& t) { return t.window == window; }),
                 s.timers.end());
  // All threads' queues are searched, not just the caller's, so no queued message is later
  // delivered to the dead handle. Messages without a window, whose hwnd is null, stay.
  for (auto& [thread, queue] : s.queues) {
    auto drop = [window](const MSG& m) { return m.hwnd == window; };
    queue.posted.erase(std::remove_if(queue.posted.begin(), queue.posted.end(), drop), queue.posted.end());
    queue.input.erase(std::remove_if(queue.input.begin(), queue.input.end(), drop), queue.input.end());
  }
  s.windows.erase(window);
  DropScreenSurface(window);
}

// Sends WM_DESTROY to a window and then to its children, WM_NCDESTROY children
// first, and forgets each window after its last message.
void DestroyTree(HWND window) {
  std::vector<HWND> children;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    // A handler may already have destroyed this child while its parent was handling WM_DESTROY; it
    // then gets no second round of messages.
    if (w == nullptr) return;
    w->visible = false;
    // A copy, because forgetting each child removes it from the parent's own list while the loop
    // below runs.
    children = w->children;
  }
  // For a window A with child B the order is: A WM_DESTROY, B WM_DESTROY, B WM_NCDESTROY, A
  // WM_NCDESTROY. The lock is released around the sends, so handlers can call back into these
  // functions, and A's record lasts through its final message.
  SendMessageW(window, WM_DESTROY, 0, 0);
  for (HWND child : children) DestroyTree(child);
  SendMessageW(window, WM_NCDESTROY, 0, 0);
  Hold hold(Sys().lock);
  ForgetWindow(Sys(), window);
}

// Reads the geometry under the lock and sends after releasing it. Callers store the new rectangle
// first, so the messages report the final state.
void SendSizeAndMove(HWND window, bool size, bool move) {
  RECT client{};
  POINT at{};
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    if (w == nullptr) return;
    client = ClientRectOf(*w);
    // WM_MOVE reports the corner of the client area, not of the frame, hence the insets. It is
    // relative to the parent's client area for a child and to the screen for a top-level window.
    const RECT in = FrameInsets(*w);
    at = POINT{w->rect.left + in.left, w->rect.top + in.top};
  }
  if (size) SendMessageW(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  if (move) SendMessageW(window, WM_MOVE, 0, MAKELPARAM(at.x, at.y));
}

// Makes a top-level window the active one: WM_ACTIVATE to the old and the new
// one; the default procedure then gives the new one the focus.
void Activate(HWND window) {
  HWND previous = nullptr;
  {
    Hold hold(Sys().lock);
    // A child stands for its top-level window. Stopping when that one is already active also ends
    // a nested call made from a WM_ACTIVATE handler.
    window = RootOf(window);
    if (window == nullptr || Sys().active == window) return;
    previous = Sys().active;
    // Stored before either message goes out, so a handler that asks for the active window already
    // sees the new one.
    Sys().active = window;
  }
  if (previous != nullptr) SendMessageW(previous, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(window));
  SendMessageW(window, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(previous));
}

// Moves points from one window's client pixels to another's (null: the
// screen); false for a window that does not exist.
bool MapPoints(HWND from, HWND to, POINT* points, UINT count, POINT* offset) {
  Hold hold(Sys().lock);
  POINT a{}, b{};
  WindowRecord* f = Find(from);
  WindowRecord* t = Find(to);
  // Both handles are checked before any point changes, so a failed call leaves the points as they
  // were. Null is valid here and keeps the origin 0,0 of the screen.
  if ((from != nullptr && f == nullptr) || (to != nullptr && t == nullptr)) return false;
  if (f != nullptr) a = ClientOrigin(*f);
  if (t != nullptr) b = ClientOrigin(*t);
  // One shift serves all points: from a client origin at 100,130 to one at 40,50 it is 60,80, so
  // the point 5,5 becomes 65,85.
  const LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points != nullptr && i < count; ++i) points[i].x += dx, points[i].y += dy;
  if (offset != nullptr) *offset = POINT{dx, dy};
  return true;
}

}  // namespace

namespace kova::winui::detail {

void RegisterSystemClasses(System& system) {
  ClassRecord edit;
  edit.name = u"EDIT";
  edit.proc = EditProc;
  edit.system = true;
  // The key is lower case because lookups pass the requested name through LowerName; the record
  // keeps the spelling that windows copy as their class name.
  system.classes[u"edit"] = edit;
}

}  // namespace kova::winui::detail

extern "C" {

// Answers 0 for a missing procedure, a name that is an atom or empty, and a name already taken.
// The instance is not part of the key, so two modules cannot register the same name, and case does
// not tell names apart.
ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  if (wc == nullptr || wc->lpfnWndProc == nullptr || wc->lpszClassName == nullptr || IsAtom(wc->lpszClassName))
    return 0;
  Hold hold(Sys().lock);
  const std::u16string key = LowerName(wc->lpszClassName);
  if (key.empty() || Sys().classes.count(key) != 0) return 0;
  ClassRecord c;
  c.name = wc->lpszClassName;
  c.style = wc->style;
  c.proc = wc->lpfnWndProc;
  c.instance = wc->hInstance;
  c.cursor = wc->hCursor;
  c.background = wc->hbrBackground;
  Sys().classes[key] = c;
  // The entry just added is counted, so each registration that grows the table yields a higher
  // number: the second class in it gets 0xC002.
  return ATOM(0xC000 + Sys().classes.size());
}

// Looks up by name alone, whatever the instance. A null wc merely asks whether the class exists.
BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* wc) {
  Hold hold(Sys().lock);
  auto it = Sys().classes.find(LowerName(className));
  if (it == Sys().classes.end()) return FALSE;
  if (wc != nullptr) {
    *wc = WNDCLASSEXW{};
    wc->cbSize = sizeof(WNDCLASSEXW);
    wc->style = it->second.style;
    wc->lpfnWndProc = it->second.proc;
    wc->hInstance = it->second.instance;
    wc->hCursor = it->second.cursor;
    wc->hbrBackground = it->second.background;
    // This is the caller's own pointer handed back, so it is valid only as long as the caller's
    // string.
    wc->lpszClassName = className;
  }
  return TRUE;
}

// Builds the record and links it into the z-order under the lock, then lets the window procedure
// accept or refuse it with the lock released. A window created with WS_VISIBLE is shown from the
// start but gets no WM_SHOWWINDOW and is not activated here.
HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  HWND handle = nullptr;
  {
    System& s = Sys();
    Hold hold(s.lock);
    auto cls = s.classes.find(LowerName(className));
    if (cls == s.classes.end()) return nullptr;
    const bool child = (style & WS_CHILD) != 0;
    if (child && Find(parent) == nullptr) return nullptr;
    if (!child && parent != nullptr && Find(parent) == nullptr) return nullptr;
    // A default x decides both coordinates and the given y is dropped; a default width does the
    // same with the height, giving 640 by 480.
    if (x == CW_USEDEFAULT) x = y = 100;
    if (width == CW_USEDEFAULT) width = 640, height = 480;
    WindowRecord w;
    handle = NewHandle(s);
    w.handle = handle;
    w.className = cls->second.name;
    w.classStyle = cls->second.style;
    w.classCursor = cls->second.cursor;
    w.classBackground = cls->second.background;
    w.proc = cls->second.proc;
    w.style = style;
    w.exStyle = exStyle;
    // The parent argument has two meanings: the container of a child, or the owner of a top-level
    // window. An owner is lifted to its root, so owners are top-level windows. The menu argument
    // likewise serves as the control id of a child.
    w.parent = child ? parent : nullptr;
    w.owner = child ? nullptr : RootOf(parent);
    w.id = child ? reinterpret_cast<LONG_PTR>(menu) : 0;
    w.instance = instance;
    // A negative size counts as 0, so the rectangle is not inverted.
    w.rect = RECT{x, y, x + std::max(0, width), y + std::max(0, height)};
    w.visible = (style & WS_VISIBLE) != 0;
    w.enabled = (style & WS_DISABLED) == 0;
    w.topmost = !child && (exStyle & WS_EX_TOPMOST) != 0;
    w.thread = std::this_thread::get_id();
    // Stored before the first message, because the window procedure may already use the handle
    // during WM_NCCREATE, for instance to set its user data.
    s.windows[handle] = w;
    if (child)
      Find(parent)->children.insert(Find(parent)->children.begin(), handle);
    else
      RaiseInBand(s, handle, Find(handle)->topmost);
  }
  // The record lists height before width and y before x, and carries the values after defaults
  // were filled in. It lives on this stack frame, so a procedure must not keep its address.
  CREATESTRUCTW cs{param, instance, menu, parent, height, width, y, x, LONG(style), windowName, className, exStyle};
  // Refusal is 0 for WM_NCCREATE but -1 for WM_CREATE. After a refused WM_NCCREATE, WM_CREATE is
  // not sent, yet the window still gets its destruction messages.
  if (SendMessageW(handle, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == 0 ||
      SendMessageW(handle, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(handle);
    return nullptr;
  }
  // A handler may have destroyed the window while answering successfully.
  if (!IsWindow(handle)) return nullptr;
  SendSizeAndMove(handle, true, true);
  Hold hold(Sys().lock);
  // Looked up again, since the size and move handlers may have hidden or destroyed the window.
  if (WindowRecord* w = Find(handle); w != nullptr && w->visible) InvalidateWhole(*w);
  return handle;
}

BOOL DestroyWindow(HWND window) {
  std::vector<HWND> owned;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    // The mark makes a second DestroyWindow from the window's own WM_DESTROY handler answer FALSE
    // instead of starting over.
    if (w == nullptr || w->destroying) return FALSE;
    w->destroying = true;
    for (auto& [handle, other] : Sys().windows)
      if (other.owner == window) owned.push_back(handle);
  }
  // Owned windows go before their owner. They were gathered first because each destruction erases
  // from the map being searched.
  for (HWND o : owned) DestroyWindow(o);
  DestroyTree(window);
  return TRUE;
}

BOOL IsWindow(HWND window) {
  Hold hold(Sys().lock);
  return Find(window) != nullptr ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
    case GWLP_HINSTANCE: return reinterpret_cast<LONG_PTR>(w->instance);
    default: return 0;
  }
}

// Answers the former value, which a subclassing caller needs to pass messages on through
// CallWindowProcW. A 0 may also mean a missing window, an unknown index or a refused null
// procedure.
LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return 0;
  LONG_PTR previous = 0;
  switch (index) {
    case GWLP_WNDPROC:
      if (value == 0) return 0;
      previous = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_USERDATA: previous = w->userData, w->userData = value; break;
    case GWLP_ID: previous = w->id, w->id = value; break;
    case GWLP_HINSTANCE:
      previous = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    default: return 0;
  }
  return previous;
}

HWND GetParent(HWND window) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return nullptr;
  // A child has a parent and no owner, a top-level window the reverse, so at most one of the two
  // is set.
  return w->parent != nullptr ? w->parent : w->owner;
}

HWND GetWindow(HWND window, UINT relation) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  return (w != nullptr && relation == GW_OWNER) ? w->owner : nullptr;
}

HWND GetDlgItem(HWND parent, int id) {
  Hold hold(Sys().lock);
  WindowRecord* p = Find(parent);
  if (p == nullptr) return nullptr;
  // Searches direct children only, front to back; with duplicate ids the frontmost wins, so
  // z-order changes can alter the answer.
  for (HWND c : p->children)
    if (Find(c) != nullptr && Find(c)->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND window) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  return w != nullptr && w->parent != nullptr ? int(w->id) : 0;
}

// Text travels by message, so the window's procedure decides what is stored; the two getters below
// work the same way.
BOOL SetWindowTextW(HWND window, LPCWSTR text) {
  if (!IsWindow(window)) return FALSE;
  return SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

int GetWindowTextW(HWND window, LPWSTR buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0 || !IsWindow(window)) return 0;
  return int(SendMessageW(window, WM_GETTEXT, WPARAM(capacity), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window) {
  if (!IsWindow(window)) return 0;
  return int(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0));
}

// Answers whether the window's own flag was set before, whatever its parents' state. Commands
// other than SW_HIDE all show, and showing a top-level window activates it even if it was already
// visible.
BOOL ShowWindow(HWND window, int command) {
  bool was = false;
  bool activate = false;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    if (w == nullptr) return FALSE;
    was = w->visible;
    const bool show = command != SW_HIDE;
    w->visible = show;
    if (show) {
      w->style |= WS_VISIBLE;
      if (!was) InvalidateWhole(*w);
      activate = w->parent == nullptr;
    } else {
      w->style &= ~WS_VISIBLE;
    }
  }
  // Sent only on a real change: hidden before and SW_SHOW now compares false with true and sends,
  // while a repeated SW_SHOW does not.
  if (was != (command != SW_HIDE)) SendMessageW(window, WM_SHOWWINDOW, command != SW_HIDE, 0);
  if (activate) Activate(window);
  return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  return w != nullptr && IsShown(*w) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  bool wasDisabled = false;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(window);
    if (w == nullptr) return FALSE;
    wasDisabled = !w->enabled;
    w->enabled = enable != FALSE;
    if (w->enabled) w->style &= ~WS_DISABLED;
    else w->style |= WS_DISABLED;
  }
  // A window being disabled first cancels what it is doing (its capture).
  if (enable == FALSE) SendMessageW(window, WM_CANCELMODE, 0, 0);
  // Equal values mean a change: disabled before and enabling now, or enabled before and disabling
  // now. Otherwise WM_ENABLE is left out.
  if (wasDisabled == (enable != FALSE)) SendMessageW(window, WM_ENABLE, enable != FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  return w != nullptr && w->enabled ? TRUE : FALSE;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  bool sized = false;
  bool moved = false;
  {
    System& s = Sys();
    Hold hold(s.lock);
    WindowRecord* w = Find(window);
    if (w == nullptr) return FALSE;
    // HWND_TOP is null, so passing null without SWP_NOZORDER raises the window. An insertAfter
    // naming an ordinary window leaves the order alone.
    if ((flags & SWP_NOZORDER) == 0) {
      if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
        // Recorded for children too and even when nothing changes; only top-level windows then
        // change band.
        s.topmostCalls.push_back(kova::winui::TopmostCall{window, insertAfter, flags});
        if (w->parent == nullptr) {
          w->topmost = insertAfter == HWND_TOPMOST;
          RaiseInBand(s, window, w->topmost);
        }
      } else if (insertAfter == HWND_TOP) {
        if (w->parent == nullptr) {
          RaiseInBand(s, window, w->topmost);
        } else {
          auto& sib = SiblingsOf(s, *w);
          sib.erase(std::remove(sib.begin(), sib.end(), window), sib.end());
          sib.insert(sib.begin(), window);
        }
      } else if (insertAfter == HWND_BOTTOM) {
        auto& sib = SiblingsOf(s, *w);
        sib.erase(std::remove(sib.begin(), sib.end(), window), sib.end());
        sib.push_back(window);
      }
    }
    RECT r = w->rect;
    // The move comes first and keeps the size; the resize then works from the new corner. From
    // 10,10,110,60, moving to 30,40 gives 30,40,130,90, and a size of 200 by 80 gives
    // 30,40,230,120.
    if ((flags & SWP_NOMOVE) == 0) r = RECT{x, y, x + (r.right - r.left), y + (r.bottom - r.top)};
    if ((flags & SWP_NOSIZE) == 0) r.right = r.left + std::max(0, width), r.bottom = r.top + std::max(0, height);
    // Compared before the stored rectangle is overwritten, so unchanged geometry sends neither
    // WM_SIZE nor WM_MOVE.
    sized = (r.right - r.left) != (w->rect.right - w->rect.left) || (r.bottom - r.top) != (w->rect.bottom - w->rect.top);
    moved = r.left != w->rect.left || r.top != w->rect.top;
    w->rect = r;
    if (flags & SWP_SHOWWINDOW) w->visible = true, w->style |= WS_VISIBLE;
    // Comes after the show step, so hiding wins when both flags are given.
    if (flags & SWP_HIDEWINDOW) w->visible = false, w->style &= ~WS_VISIBLE;
    // A child that moves shows itself again at its new place.
    if (sized || (moved && w->parent != nullptr) || (flags & SWP_SHOWWINDOW)) InvalidateWhole(*w);
  }
  SendSizeAndMove(window, sized, moved);
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  // The null here equals HWND_TOP; SWP_NOZORDER is what keeps the window from being raised.
  return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = w->rect;
  // A child's rectangle is stored relative to its parent's client area: 5,5,25,25 under an origin
  // of 100,130 becomes 105,135,125,155 on the screen.
  if (WindowRecord* parent = Find(w->parent)) {
    const POINT o = ClientOrigin(*parent);
    *rect = RECT{rect->left + o.x, rect->top + o.y, rect->right + o.x, rect->bottom + o.y};
  }
  return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = ClientRectOf(*w);
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  // Null is refused here because MapPoints would take it for the screen.
  return window != nullptr && point != nullptr && MapPoints(nullptr, window, point, 1, nullptr) ? TRUE : FALSE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  return window != nullptr && point != nullptr && MapPoints(window, nullptr, point, 1, nullptr) ? TRUE : FALSE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT offset{};
  // The shift is packed with x in the low word; 0 can mean failure or a shift of nothing.
  return MapPoints(from, to, points, count, &offset) ? int(MAKELPARAM(offset.x, offset.y)) : 0;
}

HWND WindowFromPoint(POINT point) {
  Hold hold(Sys().lock);
  // Right and bottom edges are outside, so windows that touch do not both claim a point.
  auto contains = [](const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
  for (HWND top : Sys().topLevels) {
    WindowRecord* w = Find(top);
    if (w == nullptr || !w->visible || !contains(w->rect, point)) continue;
    // Down through the children under the point, topmost child first.
    for (bool deeper = true; deeper;) {
      deeper = false;
      const POINT o = ClientOrigin(*w);
      const POINT local{point.x - o.x, point.y - o.y};
      // A point on the frame, outside the client area, belongs to this window and not to a child.
      if (!contains(ClientRectOf(*w), local)) break;
      for (HWND c : w->children) {
        WindowRecord* child = Find(c);
        if (child != nullptr && child->visible && contains(child->rect, local)) {
          w = child;
          deeper = true;
          break;
        }
      }
    }
    return w->handle;
  }
  return nullptr;
}

BOOL SetForegroundWindow(HWND window) {
  {
    Hold hold(Sys().lock);
    if (Find(window) == nullptr) return FALSE;
    // Set here because Activate does not touch this slot and returns early for a window that is
    // already active.
    Sys().foreground = RootOf(window);
  }
  Activate(window);
  return TRUE;
}

HWND GetForegroundWindow() { return ReadWindowSlot(&System::foreground); }

HWND SetActiveWindow(HWND window) {
  HWND previous = nullptr;
  {
    Hold hold(Sys().lock);
    if (window != nullptr && Find(window) == nullptr) return nullptr;
    previous = Sys().active;
  }
  // Null clears the slot without sending WM_ACTIVATE to the window that was active.
  if (window == nullptr) {
    Hold hold(Sys().lock);
    Sys().active = nullptr;
  } else {
    Activate(window);
  }
  return previous;
}

HWND GetActiveWindow() { return ReadWindowSlot(&System::active); }

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  // A throwaway record with just the styles lets FrameInsets give the same insets a real window
  // would use. With insets of 1 on each side, 0,0,300,200 grows to -1,-1,301,201.
  WindowRecord probe;
  probe.style = style;
  probe.exStyle = exStyle;
  const RECT in = FrameInsets(probe);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

}  // extern "C"
