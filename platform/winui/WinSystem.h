// The window system's one record per process, inside the stand-in library
// only: classes, windows, queues, input, timers, input state and settings.
// Every reader and writer holds `lock`; no window procedure runs while a call
// holds it (a procedure may call back into the system).
#pragma once
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/winui/WinUIStandIn.h"
#include "platform/winui/WinUser.h"

namespace kova::winui::detail {

struct ClassRecord {
  std::u16string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
  bool system = false;  // registered by the stand-in itself ("EDIT")
};

struct WindowRecord {
  HWND handle = nullptr;
  std::u16string className;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  HBRUSH classBackground = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent = nullptr;  // children only
  HWND owner = nullptr;   // top-level windows only
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::u16string text;
  RECT rect{};  // outer rectangle: screen pixels, or the parent's client pixels for a child
  bool visible = false;
  bool enabled = true;
  bool topmost = false;
  int dpi = 0;  // 0: the monitor's
  std::thread::id thread;
  bool invalid = false;
  bool erase = false;
  RECT invalidRect{};  // client pixels
  std::vector<HWND> children;  // z-order, top first
  bool destroying = false;
};

struct TimerRecord {
  HWND window = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  DWORD due = 0;
  TIMERPROC proc = nullptr;
  std::thread::id thread;
};

struct ThreadQueue {
  std::deque<MSG> posted;
  std::deque<MSG> input;  // messages made from the input list, not yet read
  bool quit = false;
  int quitCode = 0;
};

struct ClickRecord {
  HWND window = nullptr;
  UINT downMessage = 0;
  DWORD time = 0;
  POINT point{};
  bool valid = false;
};

struct System {
  std::recursive_mutex lock;
  std::map<std::u16string, ClassRecord> classes;  // by lower-case name
  std::map<HWND, WindowRecord> windows;
  std::vector<HWND> topLevels;  // z-order, top first
  uintptr_t nextHandle = 0;
  std::map<std::thread::id, ThreadQueue> queues;
  std::deque<InputEvent> input;
  DWORD clock = 0;
  std::vector<TimerRecord> timers;

  HWND focus = nullptr;
  HWND capture = nullptr;
  HWND active = nullptr;
  HWND foreground = nullptr;
  HWND leaveTracked = nullptr;
  POINT cursorPos{};
  WPARAM buttons = 0;  // MK_ flags held down
  ClickRecord lastClick;
  HCURSOR cursor = nullptr;

  int monitorDpi = 96;
  bool dpiFunctionHidden = false;
  bool deviceContextsHidden = false;
  RECT workArea{0, 0, 1920, 1040};
  std::vector<TopmostCall> topmostCalls;
};

System& Sys();
using Hold = std::unique_lock<std::recursive_mutex>;

// One of the input-state windows (focus, capture, active, foreground), read
// under the lock.
HWND ReadWindowSlot(HWND System::*slot);

// Lookups and geometry; callers hold the lock.
WindowRecord* Find(HWND window);
bool HasFrame(const WindowRecord& w);
RECT FrameInsets(const WindowRecord& w);  // left, top, right, bottom thicknesses
POINT ClientOrigin(const WindowRecord& w);  // in screen pixels
RECT ClientRectOf(const WindowRecord& w);   // (0, 0, width, height)
bool IsShown(const WindowRecord& w);        // visible, and every parent too
int DpiOf(const WindowRecord& w);
ThreadQueue& QueueOf(std::thread::id thread);
std::u16string LowerName(LPCWSTR name);
bool IsAtom(LPCWSTR name);

// Message helpers that take no lock on entry.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Per-file resets, called by ResetWindowSystem with the lock held.
void ResetEditControls();
void ResetDeviceContexts();
void RegisterSystemClasses(System& system);

// The message queue's sources, each called without the lock: one input item
// turned into its messages; the next paint or due timer of a thread.
void UseOneInput();
bool NextPaintMessage(std::thread::id thread, MSG* msg);
bool NextTimerMessage(std::thread::id thread, MSG* msg);

// Device contexts: one for a window's client area (GetDC and BeginPaint; a
// paint's is clipped to `paintArea` too, in client pixels).
HDC OpenDeviceContext(HWND window, const RECT* paintArea = nullptr);
void CloseDeviceContext(HDC dc);
// A top-level window's screen surface goes with it.
void DropScreenSurface(HWND window);
struct DeviceContextColours {
  COLORREF text = 0;
  COLORREF background = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
};
DeviceContextColours ColoursOf(HDC dc);

// The "EDIT" control's procedure.
LRESULT EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace kova::winui::detail
