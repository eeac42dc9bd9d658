// The Windows user-interface calls the library window uses, under their Windows
// names, numbers and argument orders: window classes and windows, the message
// queue, input state, timers, painting bookkeeping, dpi and a few system
// settings. Text is UTF-16 as char16_t.
#pragma once
#include "platform/winui/WinDebug.h"
#include "platform/winui/WinGdi.h"
#include "platform/winui/WinHandles.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

// ---- messages
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_CTLCOLOREDIT = 0x0133;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_CAPTURECHANGED = 0x0215;
constexpr UINT WM_MOUSELEAVE = 0x02A3;
constexpr UINT WM_USER = 0x0400;

// ---- edit control messages and notifications
constexpr UINT EM_GETSEL = 0x00B0;
constexpr UINT EM_SETSEL = 0x00B1;
constexpr UINT ECM_FIRST = 0x1500;
constexpr UINT EM_SETCUEBANNER = ECM_FIRST + 1;
constexpr UINT EM_GETCUEBANNER = ECM_FIRST + 2;
constexpr WORD EN_CHANGE = 0x0300;

// ---- window styles
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD ES_AUTOHSCROLL = 0x0080;

// ---- class styles
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;

// ---- window data slots
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;

// ---- SetWindowPos and ShowWindow
inline const HWND HWND_TOP = reinterpret_cast<HWND>(0);
inline const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_SHOW = 5;
constexpr int CW_USEDEFAULT = int(0x80000000);
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr UINT GW_OWNER = 4;
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;

// ---- input
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr int WHEEL_DELTA = 120;
constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21;
constexpr UINT VK_NEXT = 0x22;
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_DELETE = 0x2E;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr LRESULT HTCLIENT = 1;

// ---- cursors (resource numbers, as LoadCursorW takes them)
inline const LPCWSTR IDC_ARROW = reinterpret_cast<LPCWSTR>(uintptr_t(32512));
inline const LPCWSTR IDC_SIZENS = reinterpret_cast<LPCWSTR>(uintptr_t(32645));

// ---- system settings and device capabilities
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int COLOR_WINDOW = 5;
constexpr int COLOR_BTNFACE = 15;
constexpr int COLOR_GRAYTEXT = 17;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// ---- text drawing
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

// ---- fonts
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;
constexpr DWORD DEFAULT_CHARSET = 1;
constexpr DWORD OUT_DEFAULT_PRECIS = 0;
constexpr DWORD CLIP_DEFAULT_PRECIS = 0;
constexpr DWORD CLEARTYPE_QUALITY = 5;
constexpr DWORD DEFAULT_PITCH = 0;
constexpr DWORD FF_DONTCARE = 0;

// ---- records
struct WNDCLASSEXW {
  UINT cbSize;
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCWSTR lpszMenuName;
  LPCWSTR lpszClassName;
  HICON hIconSm;
};

struct CREATESTRUCTW {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCWSTR lpszName;
  LPCWSTR lpszClass;
  DWORD dwExStyle;
};

// lPrivate carries, for a key-down, the character the key types (0 for none):
// the stand-in's keyboard layout, read by TranslateMessage.
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
  DWORD lPrivate;
};

struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
};

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};

// ---- word packing
constexpr WORD LOWORD(uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(int lo, int hi) { return LPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
constexpr WPARAM MAKEWPARAM(int lo, int hi) { return WPARAM(DWORD(WORD(lo)) | (DWORD(WORD(hi)) << 16)); }
constexpr int GET_X_LPARAM(LPARAM v) { return int(int16_t(LOWORD(uintptr_t(v)))); }
constexpr int GET_Y_LPARAM(LPARAM v) { return int(int16_t(HIWORD(uintptr_t(v)))); }
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM v) { return int(int16_t(HIWORD(v))); }

extern "C" {

// ---- classes and windows
KOVA_WINUI_API ATOM RegisterClassExW(const WNDCLASSEXW* wc);
KOVA_WINUI_API BOOL GetClassInfoExW(HINSTANCE instance, LPCWSTR className, WNDCLASSEXW* wc);
KOVA_WINUI_API HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
KOVA_WINUI_API BOOL DestroyWindow(HWND window);
KOVA_WINUI_API BOOL IsWindow(HWND window);
KOVA_WINUI_API LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KOVA_WINUI_API LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KOVA_WINUI_API LONG_PTR GetWindowLongPtrW(HWND window, int index);
KOVA_WINUI_API LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value);
KOVA_WINUI_API HWND GetParent(HWND window);
KOVA_WINUI_API HWND GetWindow(HWND window, UINT relation);
KOVA_WINUI_API HWND GetDlgItem(HWND parent, int id);
KOVA_WINUI_API int GetDlgCtrlID(HWND window);
KOVA_WINUI_API BOOL SetWindowTextW(HWND window, LPCWSTR text);
KOVA_WINUI_API int GetWindowTextW(HWND window, LPWSTR buffer, int capacity);
KOVA_WINUI_API int GetWindowTextLengthW(HWND window);
KOVA_WINUI_API BOOL ShowWindow(HWND window, int command);
KOVA_WINUI_API BOOL IsWindowVisible(HWND window);
KOVA_WINUI_API BOOL EnableWindow(HWND window, BOOL enable);
KOVA_WINUI_API BOOL IsWindowEnabled(HWND window);
KOVA_WINUI_API BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
KOVA_WINUI_API BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
KOVA_WINUI_API BOOL GetWindowRect(HWND window, RECT* rect);
KOVA_WINUI_API BOOL GetClientRect(HWND window, RECT* rect);
KOVA_WINUI_API BOOL ScreenToClient(HWND window, POINT* point);
KOVA_WINUI_API BOOL ClientToScreen(HWND window, POINT* point);
KOVA_WINUI_API int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
KOVA_WINUI_API HWND WindowFromPoint(POINT point);
KOVA_WINUI_API BOOL SetForegroundWindow(HWND window);
KOVA_WINUI_API HWND GetForegroundWindow();
KOVA_WINUI_API HWND SetActiveWindow(HWND window);
KOVA_WINUI_API HWND GetActiveWindow();
KOVA_WINUI_API BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);

// ---- messages
// GetMessageW reads every message of the calling thread: the window and range
// filters are not applied. It returns -1, never waits, when nothing is left.
KOVA_WINUI_API BOOL GetMessageW(MSG* msg, HWND window, UINT first, UINT last);
KOVA_WINUI_API BOOL TranslateMessage(const MSG* msg);
KOVA_WINUI_API LRESULT DispatchMessageW(const MSG* msg);
KOVA_WINUI_API BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KOVA_WINUI_API LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
KOVA_WINUI_API void PostQuitMessage(int exitCode);
KOVA_WINUI_API DWORD GetTickCount();
KOVA_WINUI_API UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
KOVA_WINUI_API BOOL KillTimer(HWND window, UINT_PTR id);

// ---- painting bookkeeping
KOVA_WINUI_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
KOVA_WINUI_API BOOL ValidateRect(HWND window, const RECT* rect);
KOVA_WINUI_API BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
KOVA_WINUI_API BOOL UpdateWindow(HWND window);
KOVA_WINUI_API HDC BeginPaint(HWND window, PAINTSTRUCT* paint);
KOVA_WINUI_API BOOL EndPaint(HWND window, const PAINTSTRUCT* paint);

// ---- input state
KOVA_WINUI_API HWND SetFocus(HWND window);
KOVA_WINUI_API HWND GetFocus();
KOVA_WINUI_API HWND SetCapture(HWND window);
KOVA_WINUI_API BOOL ReleaseCapture();
KOVA_WINUI_API HWND GetCapture();
KOVA_WINUI_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);
KOVA_WINUI_API BOOL GetCursorPos(POINT* point);
KOVA_WINUI_API HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name);
KOVA_WINUI_API HCURSOR SetCursor(HCURSOR cursor);
KOVA_WINUI_API UINT GetDoubleClickTime();

// ---- dpi, modules and system settings
KOVA_WINUI_API UINT GetDpiForWindow(HWND window);
KOVA_WINUI_API HMODULE GetModuleHandleW(LPCWSTR name);
KOVA_WINUI_API HMODULE LoadLibraryW(LPCWSTR name);
KOVA_WINUI_API FARPROC GetProcAddress(HMODULE module, const char* name);
KOVA_WINUI_API int MulDiv(int number, int numerator, int denominator);
KOVA_WINUI_API BOOL SystemParametersInfoW(UINT action, UINT param, void* data, UINT winIni);

// ---- device contexts and drawing objects
// A window's device context draws on its top-level window's screen surface,
// clipped to the window's client area inside every parent's (and, for a window
// with WS_CLIPCHILDREN, outside its visible children); a paint's device
// context also to the area being painted. A hidden window draws nothing.
KOVA_WINUI_API HDC GetDC(HWND window);
KOVA_WINUI_API int ReleaseDC(HWND window, HDC dc);
KOVA_WINUI_API int GetDeviceCaps(HDC dc, int index);
KOVA_WINUI_API COLORREF SetTextColor(HDC dc, COLORREF colour);
KOVA_WINUI_API COLORREF SetBkColor(HDC dc, COLORREF colour);
KOVA_WINUI_API int SetBkMode(HDC dc, int mode);
KOVA_WINUI_API HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, LPCWSTR faceName);
KOVA_WINUI_API HBRUSH CreateSolidBrush(COLORREF colour);
KOVA_WINUI_API HBRUSH GetSysColorBrush(int index);
KOVA_WINUI_API BOOL DeleteObject(HGDIOBJ object);
KOVA_WINUI_API DWORD GetSysColor(int index);
// Fills with a solid brush (a system colour brush included).
KOVA_WINUI_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// One line of text in rect with the selected font and the text colour, near
// or centred each way, trimmed with an ellipsis; "&" is drawn as it is. The
// background mode OPAQUE fills rect with the background colour first. Answers
// the height of the text, 0 when nothing was drawn. count -1: up to the NUL.
KOVA_WINUI_API int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);

}  // extern "C"
