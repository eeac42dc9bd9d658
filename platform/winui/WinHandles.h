// The handle and pointer-sized types of the Windows UI calls, under their
// Windows names. Handles are opaque: the stand-in never lets a caller reach
// through one, and a handle it does not know is refused.
#pragma once
#include <cstdint>

#include "platform/winui/WinTypes.h"

#define KOVA_WINUI_DECLARE_HANDLE(name) \
  struct name##__;                      \
  using name = name##__*

KOVA_WINUI_DECLARE_HANDLE(HWND);
KOVA_WINUI_DECLARE_HANDLE(HINSTANCE);
KOVA_WINUI_DECLARE_HANDLE(HMENU);
KOVA_WINUI_DECLARE_HANDLE(HICON);
KOVA_WINUI_DECLARE_HANDLE(HCURSOR);
KOVA_WINUI_DECLARE_HANDLE(HBRUSH);
KOVA_WINUI_DECLARE_HANDLE(HFONT);
KOVA_WINUI_DECLARE_HANDLE(HDC);
using HGDIOBJ = void*;
using HMODULE = HINSTANCE;
using FARPROC = void (*)();

using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using LONG_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using ATOM = WORD;
using COLORREF = DWORD;
using WCHAR = char16_t;
using LPCWSTR = const char16_t*;
using LPWSTR = char16_t*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

constexpr COLORREF RGB(int r, int g, int b) {
  return COLORREF(BYTE(r)) | (COLORREF(BYTE(g)) << 8) | (COLORREF(BYTE(b)) << 16);
}
