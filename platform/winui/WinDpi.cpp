// Dots per inch, the system library looked up by name, the multiply-divide and
// the desktop work area.
#include <cstdlib>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

namespace {

const HMODULE kProcessModule = reinterpret_cast<HMODULE>(uintptr_t(0x00400000));
const HMODULE kUser32Module = reinterpret_cast<HMODULE>(uintptr_t(0x7FF10000));

bool IsUser32(LPCWSTR name) { return LowerName(name) == u"user32.dll" || LowerName(name) == u"user32"; }

}  // namespace

namespace kova::winui {

void SetMonitorDpi(int dpi) {
  Hold hold(Sys().lock);
  Sys().monitorDpi = dpi;
}

void SetWindowDpi(HWND window, int dpi) {
  Hold hold(Sys().lock);
  if (WindowRecord* w = Find(window)) w->dpi = dpi;
}

void HideGetDpiForWindow(bool hidden) {
  Hold hold(Sys().lock);
  Sys().dpiFunctionHidden = hidden;
}

}  // namespace kova::winui

extern "C" {

UINT GetDpiForWindow(HWND window) {
  Hold hold(Sys().lock);
  WindowRecord* w = Find(window);
  if (w == nullptr) return 0;
  const int dpi = DpiOf(*w);
  return dpi > 0 ? UINT(dpi) : 0;
}

HMODULE GetModuleHandleW(LPCWSTR name) {
  if (name == nullptr) return kProcessModule;
  return IsUser32(name) ? kUser32Module : nullptr;
}

HMODULE LoadLibraryW(LPCWSTR name) { return name != nullptr && IsUser32(name) ? kUser32Module : nullptr; }

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (module != kUser32Module || name == nullptr) return nullptr;
  Hold hold(Sys().lock);
  if (std::string(name) == "GetDpiForWindow" && !Sys().dpiFunctionHidden)
    return reinterpret_cast<FARPROC>(&GetDpiForWindow);
  return nullptr;
}

int MulDiv(int number, int numerator, int denominator) {
  // number * numerator / denominator in 64 bits, rounded to the nearest
  // integer with halves away from zero; -1 for a zero denominator or a result
  // outside 32 bits.
  if (denominator == 0) return -1;
  const int64_t product = int64_t(number) * int64_t(numerator);
  const bool negative = (product < 0) != (denominator < 0);
  const uint64_t p = uint64_t(product < 0 ? -product : product);
  const uint64_t d = uint64_t(std::llabs(int64_t(denominator)));
  const uint64_t q = (p + d / 2) / d;
  if (q > uint64_t(INT32_MAX)) return -1;
  return negative ? -int(q) : int(q);
}

BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT) {
  if (action != SPI_GETWORKAREA || data == nullptr) return FALSE;
  Hold hold(Sys().lock);
  *static_cast<RECT*>(data) = Sys().workArea;
  return TRUE;
}

}  // extern "C"
