// The input list and its routing: mouse messages to the capture window, else
// to the window under the cursor, in signed 16-bit client coordinates; the
// wheel to the window under the cursor; keys to the focus window, with the
// character each types; double-clicks for classes that ask; mouse-leave after
// leave tracking. Focus, capture and cursor state.
#include <cstdlib>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;
using kova::winui::InputEvent;

namespace {

// Also the answer of GetDoubleClickTime, so a program that times presses itself agrees with the
// pairing done in UseMouse.
constexpr DWORD kDoubleClickMs = 500;
constexpr LONG kDoubleClickReach = 2;  // a 4-pixel square centred on the first press

// The client rectangle starts at 0, so its right and bottom are sizes, and those edges are
// excluded. A framed window with outer rectangle (100, 100, 500, 400) has its client origin at
// (108, 131) and is 384 pixels wide, so x from 108 to 491 is inside and 492 is not.
bool InClient(const WindowRecord& w, POINT screen) {
  const POINT o = ClientOrigin(w);
  const RECT c = ClientRectOf(w);
  return screen.x >= o.x && screen.x < o.x + c.right && screen.y >= o.y && screen.y < o.y + c.bottom;
}

// A disabled ancestor blocks its children too. The walk ends at a top-level window, whose null
// parent Find answers with null.
bool TakesInput(const WindowRecord& w) {
  for (const WindowRecord* p = &w; p != nullptr; p = Find(p->parent))
    if (!p->enabled) return false;
  return true;
}

// Looks the window up again because the lock was released since the message was built, and a
// WM_SETCURSOR handler may have destroyed it; the message is then dropped. It goes to the queue of
// the thread that owns the window, which need not be the calling one.
void QueueInputMessage(HWND window, MSG msg) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return;
  msg.hwnd = window;
  QueueOf(w->thread).input.push_back(msg);
}

UINT MouseMessage(InputEvent::Kind kind) {
  switch (kind) {
    case InputEvent::Kind::LeftDown: return WM_LBUTTONDOWN;
    case InputEvent::Kind::LeftUp: return WM_LBUTTONUP;
    case InputEvent::Kind::RightDown: return WM_RBUTTONDOWN;
    case InputEvent::Kind::RightUp: return WM_RBUTTONUP;
    default: return WM_MOUSEMOVE;
  }
}

// Updates the input state and builds the message under the lock, then sends and queues with this
// hold released, since a window procedure may call back into the system.
void UseMouse(const InputEvent& e) {
  UINT message = MouseMessage(e.kind);
  HWND target = nullptr;
  HWND leave = nullptr;
  bool setCursor = false;
  MSG msg{};
  {
    System& s = Sys();
    Hold hold(s.lock);
    const POINT screen{e.x, e.y};
    s.cursorPos = screen;
    // Changed before the message is built, so a press carries its own button flag and a release no
    // longer does.
    if (message == WM_LBUTTONDOWN) s.buttons |= MK_LBUTTON;
    if (message == WM_LBUTTONUP) s.buttons &= ~MK_LBUTTON;
    if (message == WM_RBUTTONDOWN) s.buttons |= MK_RBUTTON;
    if (message == WM_RBUTTONUP) s.buttons &= ~MK_RBUTTON;
    HWND under = WindowFromPoint(screen);
    WindowRecord* u = Find(under);
    // Over a frame or a disabled window nothing is hit, so without a capture the event moves the
    // cursor and button state but gives no mouse message.
    if (u != nullptr && (!InClient(*u, screen) || !TakesInput(*u))) under = nullptr;
    // Tracking is good for one leave: the slot is cleared here and the window must ask again. The
    // test uses the window under the cursor, not the capture, so a captured drag out of the window
    // still reports the leave.
    if (s.leaveTracked != nullptr && s.leaveTracked != under) {
      leave = s.leaveTracked;
      s.leaveTracked = nullptr;
    }
    // The capture window skips the client and enabled tests above; it gets the mouse wherever the
    // cursor is.
    target = s.capture != nullptr ? s.capture : under;
    WindowRecord* t = Find(target);
    if (t != nullptr) {
      const POINT o = ClientOrigin(*t);
      if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
        const ClickRecord& last = s.lastClick;
        // The second press needs the same window and button, at most 500 ms and 2 pixels each way
        // from the first. A press 400 ms later and 2 pixels to the right pairs; at 3 pixels it
        // counts as a new first press. The unsigned clock difference stays right when the clock
        // wraps.
        const bool twice = (t->classStyle & CS_DBLCLKS) != 0 && last.valid && last.window == target &&
                           last.downMessage == message && s.clock - last.time <= kDoubleClickMs &&
                           std::labs(long(screen.x - last.point.x)) <= kDoubleClickReach &&
                           std::labs(long(screen.y - last.point.y)) <= kDoubleClickReach;
        if (twice) {
          message += 2;  // WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK
          // Forgetting the pair makes a third quick press an ordinary one that can start the next
          // pair.
          s.lastClick = ClickRecord{};
        } else {
          s.lastClick = ClickRecord{target, message, s.clock, screen, true};
        }
      }
      // Each coordinate keeps only its low 16 bits. With a capture it can be negative: a cursor at
      // x 100 against an origin of 108 gives -8, stored as 0xFFF8, so readers must sign-extend.
      msg = MakeMessage(target, message, s.buttons, MAKELPARAM(screen.x - o.x, screen.y - o.y));
      setCursor = s.capture == nullptr;
    }
  }
  // Posted messages are read before input ones, so a window sees its leave before input queued for
  // the same thread here.
  if (leave != nullptr) PostMessageW(leave, WM_MOUSELEAVE, 0, 0);
  if (target == nullptr) return;
  if (setCursor)
    SendMessageW(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(int(HTCLIENT), int(message)));
  QueueInputMessage(target, msg);
}

// The wheel ignores the capture and, unlike UseMouse, also works over a window's frame. Its
// position stays in screen pixels; the button flags fill the low word of wParam and the delta the
// high word.
void UseWheel(const InputEvent& e) {
  HWND target = nullptr;
  MSG msg{};
  {
    Hold hold(Sys().lock);
    Sys().cursorPos = POINT{e.x, e.y};
    target = WindowFromPoint(POINT{e.x, e.y});
    WindowRecord* t = Find(target);
    if (t == nullptr || !TakesInput(*t)) return;
    msg = MakeMessage(target, WM_MOUSEWHEEL, MAKEWPARAM(int(Sys().buttons), e.delta), MAKELPARAM(e.x, e.y));
  }
  QueueInputMessage(target, msg);
}

void UseKey(const InputEvent& e) {
  HWND target = nullptr;
  MSG msg{};
  {
    Hold hold(Sys().lock);
    target = Sys().focus;
    WindowRecord* t = Find(target);
    if (t == nullptr || !TakesInput(*t)) return;
    const bool down = e.kind == InputEvent::Kind::KeyDown;
    // A key up has repeat count 1 with bits 30 and 31 set: the key was down before and is now
    // being released.
    msg = MakeMessage(target, down ? WM_KEYDOWN : WM_KEYUP, e.key, down ? 1 : LPARAM(0xC0000001u));
    // The character rides in lPrivate until TranslateMessage posts it as WM_CHAR; zero there means
    // no character.
    msg.lPrivate = down ? e.character : 0;
  }
  QueueInputMessage(target, msg);
}

// Sends a system command rather than destroying anything, so the window's procedure decides what
// closing means.
void UseClose(const InputEvent& e) {
  HWND target = e.window;
  {
    Hold hold(Sys().lock);
    if (target == nullptr) target = Sys().active;
    WindowRecord* t = Find(target);
    if (t == nullptr || !t->enabled) return;
  }
  QueueInputMessage(target, MakeMessage(target, WM_SYSCOMMAND, SC_CLOSE, 0));
}

// Client pixels of the active window to the screen; a Resize's client size
// to the outer size its frame needs.
void PlaceInActiveClient(InputEvent& e) {
  const HWND active = GetActiveWindow();
  if (active == nullptr) return;
  if (e.kind == InputEvent::Kind::Resize) {
    RECT outer{}, client{};
    GetWindowRect(active, &outer);
    GetClientRect(active, &client);
    // The frame is measured on the active window, so that window must also be the one resized.
    e.window = active;
    // Adds what the frame takes: an outer width of 400 with a client width of 384 adds 16 to the
    // requested width.
    e.width += (outer.right - outer.left) - client.right;
    e.height += (outer.bottom - outer.top) - client.bottom;
    return;
  }
  POINT p{e.x, e.y};
  ClientToScreen(active, &p);
  e.x = p.x;
  e.y = p.y;
}

}  // namespace

namespace kova::winui {

InputEvent InputEvent::Move(int x, int y, DWORD advanceMs) { return Button(Kind::MouseMove, x, y, advanceMs); }

InputEvent InputEvent::Button(Kind kind, int x, int y, DWORD advanceMs) {
  InputEvent e;
  e.kind = kind;
  e.x = x;
  e.y = y;
  e.advanceMs = advanceMs;
  return e;
}

InputEvent InputEvent::WheelAt(int x, int y, int delta) {
  InputEvent e = Button(Kind::Wheel, x, y);
  e.delta = delta;
  return e;
}

InputEvent InputEvent::Key(Kind kind, UINT key, char16_t character) {
  InputEvent e;
  e.kind = kind;
  e.key = key;
  e.character = character;
  return e;
}

InputEvent InputEvent::ResizeTo(HWND window, int width, int height) {
  InputEvent e;
  e.kind = Kind::Resize;
  e.window = window;
  e.width = width;
  e.height = height;
  return e;
}

InputEvent InputEvent::CloseWindow(HWND window) {
  InputEvent e;
  e.kind = Kind::Close;
  e.window = window;
  return e;
}

InputEvent InputEvent::Pause(DWORD ms) {
  InputEvent e;
  e.advanceMs = ms;
  return e;
}

// The idle flag makes GetMessageW deliver paints and timers due within the wait before it uses the
// item.
InputEvent InputEvent::IdleWait(DWORD ms) {
  InputEvent e = Pause(ms);
  e.idle = true;
  return e;
}

InputEvent InputEvent::QuitWith(int exitCode) {
  InputEvent e;
  e.kind = Kind::Quit;
  e.delta = exitCode;
  return e;
}

// An idle item with no advance: pending paints and timers already due go first, and the clock does
// not move.
InputEvent InputEvent::CallAfterPaints(std::function<void()> step) {
  InputEvent e;
  e.kind = Kind::Call;
  e.idle = true;
  e.call = std::move(step);
  return e;
}

void SupplyInput(const std::vector<InputEvent>& events) {
  Hold hold(Sys().lock);
  Sys().input.insert(Sys().input.end(), events.begin(), events.end());
}

void TypeText(const std::u16string& text) { SupplyInput(TypingInput(text)); }

// Letters map to their capital's key code, so both 'b' and 'B' press key 0x42, with no Shift item.
// Other characters, such as punctuation, get key 0 but still type, because the character travels
// separately.
std::vector<InputEvent> TypingInput(const std::u16string& text) {
  std::vector<InputEvent> events;
  for (char16_t c : text) {
    UINT key = 0;
    if (c >= u'a' && c <= u'z') key = UINT(c - u'a' + u'A');
    else if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u' ') key = UINT(c);
    events.push_back(InputEvent::Key(InputEvent::Kind::KeyDown, key, c));
    events.push_back(InputEvent::Key(InputEvent::Kind::KeyUp, key));
  }
  return events;
}

size_t PendingInputCount() {
  Hold hold(Sys().lock);
  return Sys().input.size();
}

}  // namespace kova::winui

namespace kova::winui::detail {

// The item is copied and removed before it is acted on, so a procedure or step that runs its own
// message loop continues with the next item. The clock advances first, so messages and the
// double-click test see the new time.
void UseOneInput() {
  InputEvent e;
  {
    Hold hold(Sys().lock);
    if (Sys().input.empty()) return;
    e = Sys().input.front();
    Sys().input.pop_front();
    Sys().clock += e.advanceMs;
  }
  // Resolved only now, because the active window may have changed since the item was supplied.
  if (e.activeClient) PlaceInActiveClient(e);
  switch (e.kind) {
    case InputEvent::Kind::MouseMove:
    case InputEvent::Kind::LeftDown:
    case InputEvent::Kind::LeftUp:
    case InputEvent::Kind::RightDown:
    case InputEvent::Kind::RightUp: UseMouse(e); break;
    case InputEvent::Kind::Wheel: UseWheel(e); break;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: UseKey(e); break;
    case InputEvent::Kind::Resize:
      if (e.window == nullptr) e.window = GetActiveWindow();
      SetWindowPos(e.window, nullptr, 0, 0, e.width, e.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case InputEvent::Kind::Close: UseClose(e); break;
    case InputEvent::Kind::Wait: break;
    case InputEvent::Kind::Quit: PostQuitMessage(e.delta); break;
    case InputEvent::Kind::Call:
      if (e.call) e.call();
      break;
  }
}

}  // namespace kova::winui::detail

extern "C" {

HWND SetFocus(HWND window) {
  HWND previous = nullptr;
  {
    Hold hold(Sys().lock);
    if (window != nullptr && Find(window) == nullptr) return nullptr;
    previous = Sys().focus;
    if (previous == window) return previous;
    // Stored before the messages go out, so GetFocus inside either handler already gives the new
    // window.
    Sys().focus = window;
  }
  if (previous != nullptr) SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
  if (window != nullptr) SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return ReadWindowSlot(&System::focus); }

HWND SetCapture(HWND window) {
  HWND previous = nullptr;
  {
    Hold hold(Sys().lock);
    // A null window fails here too and leaves the capture as it was; ReleaseCapture is what clears
    // it.
    if (Find(window) == nullptr) return nullptr;
    previous = Sys().capture;
    Sys().capture = window;
  }
  if (previous != nullptr && previous != window)
    SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  HWND previous = nullptr;
  {
    Hold hold(Sys().lock);
    previous = Sys().capture;
    Sys().capture = nullptr;
  }
  if (previous != nullptr) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return ReadWindowSlot(&System::capture); }

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track) {
  if (track == nullptr) return FALSE;
  bool leaveNow = false;
  {
    Hold hold(Sys().lock);
    WindowRecord* w = Find(track->hwndTrack);
    if (w == nullptr) return FALSE;
    if (track->dwFlags & TME_CANCEL) {
      // A cancel from one window must not end tracking that another one holds.
      if (Sys().leaveTracked == track->hwndTrack) Sys().leaveTracked = nullptr;
      return TRUE;
    }
    if ((track->dwFlags & TME_LEAVE) == 0) return TRUE;
    // Asked while the cursor is already elsewhere: the leave comes at once.
    const POINT at = Sys().cursorPos;
    leaveNow = WindowFromPoint(at) != track->hwndTrack || !InClient(*w, at);
    // There is one slot, so a request replaces any earlier window's tracking.
    Sys().leaveTracked = leaveNow ? nullptr : track->hwndTrack;
  }
  if (leaveNow) PostMessageW(track->hwndTrack, WM_MOUSELEAVE, 0, 0);
  return TRUE;
}

BOOL GetCursorPos(POINT* point) {
  if (point == nullptr) return FALSE;
  Hold hold(Sys().lock);
  *point = Sys().cursorPos;
  return TRUE;
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // The system's cursors by resource number; a program's own cursors do not exist here.
  if (instance != nullptr || !IsAtom(name) || name == nullptr) return nullptr;
  // The handle is computed from the resource number, so loading the same cursor twice gives equal
  // handles.
  return reinterpret_cast<HCURSOR>(uintptr_t(0x60000000) + reinterpret_cast<uintptr_t>(name));
}

HCURSOR SetCursor(HCURSOR cursor) {
  Hold hold(Sys().lock);
  HCURSOR previous = Sys().cursor;
  Sys().cursor = cursor;
  return previous;
}

UINT GetDoubleClickTime() { return kDoubleClickMs; }

}  // extern "C"
