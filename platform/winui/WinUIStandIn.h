// Controls of the Windows-UI stand-in that only its users on this machine have:
// tests and kova-host. One instance per process (a shared library that the
// module and the host both load).
#pragma once
#include <functional>
#include <string>

#include "platform/winui/WinDebug.h"

namespace kova::winui {

// Receives every OutputDebugStringA text as it was passed. An empty function
// removes the sink.
using DebugSink = std::function<void(const std::string& text)>;
KOVA_WINUI_API void SetDebugSink(DebugSink sink);

}  // namespace kova::winui

// ---- the window side: test and host controls
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/winui/WinUser.h"

namespace kova::winui {

// One item of the input list: what the user does, in the order done. Mouse
// positions are in screen pixels. `advanceMs` moves the virtual clock forward
// before the item is used (a pause of the user).
struct KOVA_WINUI_API InputEvent {
  enum class Kind {
    MouseMove,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    Wheel,    // `delta` in wheel units (120 a notch, positive away from the user)
    KeyDown,  // `key` a virtual-key code, `character` what it types (0: none)
    KeyUp,
    Resize,   // the outer size of `window` (null: the active window) becomes width by height
    Close,    // the user closes `window` (null: the active window)
    Wait,     // nothing but the clock's advance
    Quit,     // a quit message for the thread that uses the item (exit code `delta`)
    Call,     // `call` runs on the thread that uses the item (a host's own step)
  };
  Kind kind = Kind::Wait;
  int x = 0;
  int y = 0;
  int delta = 0;
  UINT key = 0;
  char16_t character = 0;
  int width = 0;
  int height = 0;
  HWND window = nullptr;
  DWORD advanceMs = 0;
  // An idle wait: paints and the timers that fall due come while the clock
  // moves through `advanceMs`, each timer at its due time, before the item.
  bool idle = false;
  // Positions are client pixels of the window active when the item is used,
  // and a Resize gives that window's client size.
  bool activeClient = false;
  std::function<void()> call;

  static InputEvent Move(int x, int y, DWORD advanceMs = 0);
  static InputEvent Button(Kind kind, int x, int y, DWORD advanceMs = 0);
  static InputEvent WheelAt(int x, int y, int delta);
  static InputEvent Key(Kind kind, UINT key, char16_t character = 0);
  static InputEvent ResizeTo(HWND window, int width, int height);
  static InputEvent CloseWindow(HWND window);
  static InputEvent Pause(DWORD ms);
  static InputEvent IdleWait(DWORD ms);
  static InputEvent QuitWith(int exitCode);
  // Runs `step` once the paints pending before it are done.
  static InputEvent CallAfterPaints(std::function<void()> step);
};

// Appends to the input list. TypeText adds a key down and up for each unit of
// `text`, each typing that unit.
KOVA_WINUI_API void SupplyInput(const std::vector<InputEvent>& events);
KOVA_WINUI_API void TypeText(const std::u16string& text);
// The items TypeText adds, without adding them.
KOVA_WINUI_API std::vector<InputEvent> TypingInput(const std::u16string& text);
KOVA_WINUI_API size_t PendingInputCount();

// The virtual millisecond clock GetTickCount reads; only the input list and
// this call move it.
KOVA_WINUI_API void AdvanceClock(DWORD ms);

// The monitor's dots per inch, which every window takes (96 at start; 0 makes
// the dpi queries answer 0), and one window's own, as if it stood on another
// monitor (0 removes it).
KOVA_WINUI_API void SetMonitorDpi(int dpi);
KOVA_WINUI_API void SetWindowDpi(HWND window, int dpi);

// Switches of an older or stricter system: GetProcAddress no longer finds
// "GetDpiForWindow"; GetDC gives no device context.
KOVA_WINUI_API void HideGetDpiForWindow(bool hidden);
KOVA_WINUI_API void HideDeviceContexts(bool hidden);

// The desktop work area SystemParametersInfoW reports (0, 0, 1920, 1040 at start).
KOVA_WINUI_API void SetWorkArea(RECT area);

// Records for tests: the cursor last set, every SetWindowPos call that changed
// the topmost band (insert-after HWND_TOPMOST or HWND_NOTOPMOST), windows and
// drawing objects alive.
struct TopmostCall {
  HWND window;
  HWND insertAfter;
  UINT flags;
};
KOVA_WINUI_API HCURSOR CurrentCursor();
KOVA_WINUI_API std::vector<TopmostCall> TopmostCalls();
KOVA_WINUI_API size_t LiveWindowCount();
KOVA_WINUI_API size_t LiveDrawingObjectCount();

// What an "EDIT" control shows and how its parent coloured it at its last
// paint: the cue banner stands in for empty text (hidden while focused unless
// asked otherwise).
struct EditColours {
  bool asked = false;
  COLORREF text = 0;
  COLORREF background = 0;
  int backgroundMode = 0;
  HBRUSH brush = nullptr;
};
KOVA_WINUI_API bool EditShowsCueBanner(HWND edit);
KOVA_WINUI_API EditColours EditLastColours(HWND edit);
KOVA_WINUI_API HFONT EditFont(HWND edit);

// The screen as a window shows it. Each top-level window has a surface of
// its client area that its own and its children's painting lands on.
// WriteClientPng writes the client area of `window` (a child's part of its
// top-level surface) as a PNG, whole or not at all; false for a window that
// does not exist, one without area, or a file that cannot be written.
// ScreenPixel is the colour at client point (x, y) of `window` as RGB(), or
// CLR_INVALID outside it or for a window that does not exist.
KOVA_WINUI_API bool WriteClientPng(HWND window, const std::string& path);
KOVA_WINUI_API COLORREF ScreenPixel(HWND window, int x, int y);

// Back to the state at load: no windows, classes other than the system's,
// timers, queued messages, input, records or switches; clock 0, dpi 96.
// Windows are dropped without messages, surfaces with them; fonts and brushes
// stay until deleted, as they belong to the process.
KOVA_WINUI_API void ResetWindowSystem();

}  // namespace kova::winui
