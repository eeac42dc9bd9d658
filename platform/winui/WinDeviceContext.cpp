// Device contexts and drawing objects as records: which window a device
// context belongs to and the colours set on it, and the fonts and brushes
// alive. The dpi a device context reports is its window's.
#include <set>

#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;

namespace {

struct DcRecord {
  HWND window = nullptr;
  DeviceContextColours colours;
};

struct FontRecord {
  int height = 0;
  int weight = 0;
  DWORD quality = 0;
  std::u16string face;
};

struct DrawingRecords {
  std::map<HDC, DcRecord> dcs;
  std::map<void*, FontRecord> fonts;
  std::set<void*> brushes;
  std::map<int, HBRUSH> systemBrushes;  // stock objects: never counted, never deleted
  uintptr_t next = 0;
};

DrawingRecords& Records() {
  static DrawingRecords* records = new DrawingRecords();
  return *records;
}

// Sets one colour of a device context and returns the one before (all bits
// set for a device context that does not exist).
COLORREF SwapDcColour(HDC dc, COLORREF DeviceContextColours::*which, COLORREF colour) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end()) return 0xFFFFFFFF;
  const COLORREF previous = it->second.colours.*which;
  it->second.colours.*which = colour;
  return previous;
}

void* NewObjectHandle() { return reinterpret_cast<void*>(uintptr_t(0x40000000) + (++Records().next) * 8); }

}  // namespace

namespace kova::winui::detail {

HDC OpenDeviceContext(HWND window) {
  Hold hold(Sys().lock);
  if (window != nullptr && Find(window) == nullptr) return nullptr;
  auto dc = static_cast<HDC>(NewObjectHandle());
  Records().dcs[dc] = DcRecord{window, DeviceContextColours{}};
  return dc;
}

void CloseDeviceContext(HDC dc) {
  Hold hold(Sys().lock);
  Records().dcs.erase(dc);
}

DeviceContextColours ColoursOf(HDC dc) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  return it != Records().dcs.end() ? it->second.colours : DeviceContextColours{};
}

void ResetDeviceContexts() {
  DrawingRecords& r = Records();
  r.dcs.clear();
  r.fonts.clear();
  r.brushes.clear();
}

}  // namespace kova::winui::detail

namespace kova::winui {

void HideDeviceContexts(bool hidden) {
  Hold hold(Sys().lock);
  Sys().deviceContextsHidden = hidden;
}

size_t LiveDrawingObjectCount() {
  Hold hold(Sys().lock);
  return Records().fonts.size() + Records().brushes.size();
}

}  // namespace kova::winui

extern "C" {

HDC GetDC(HWND window) {
  {
    Hold hold(Sys().lock);
    if (Sys().deviceContextsHidden) return nullptr;
  }
  return OpenDeviceContext(window);
}

int ReleaseDC(HWND, HDC dc) {
  Hold hold(Sys().lock);
  return Records().dcs.erase(dc) != 0 ? 1 : 0;
}

int GetDeviceCaps(HDC dc, int index) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end()) return 0;
  if (index != LOGPIXELSX && index != LOGPIXELSY) return 0;
  WindowRecord* w = Find(it->second.window);
  return w != nullptr ? DpiOf(*w) : Sys().monitorDpi;
}

COLORREF SetTextColor(HDC dc, COLORREF colour) { return SwapDcColour(dc, &DeviceContextColours::text, colour); }

COLORREF SetBkColor(HDC dc, COLORREF colour) { return SwapDcColour(dc, &DeviceContextColours::background, colour); }

int SetBkMode(HDC dc, int mode) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end() || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = it->second.colours.backgroundMode;
  it->second.colours.backgroundMode = mode;
  return previous;
}

HFONT CreateFontW(int height, int, int, int, int weight, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD quality,
                  DWORD, LPCWSTR faceName) {
  Hold hold(Sys().lock);
  void* handle = NewObjectHandle();
  FontRecord font;
  font.height = height;
  font.weight = weight;
  font.quality = quality;
  if (faceName != nullptr) font.face = faceName;
  Records().fonts[handle] = font;
  return static_cast<HFONT>(handle);
}

HBRUSH CreateSolidBrush(COLORREF) {
  Hold hold(Sys().lock);
  void* handle = NewObjectHandle();
  Records().brushes.insert(handle);
  return static_cast<HBRUSH>(handle);
}

HBRUSH GetSysColorBrush(int index) {
  Hold hold(Sys().lock);
  HBRUSH& brush = Records().systemBrushes[index];
  if (brush == nullptr) brush = static_cast<HBRUSH>(NewObjectHandle());
  return brush;
}

BOOL DeleteObject(HGDIOBJ object) {
  Hold hold(Sys().lock);
  DrawingRecords& r = Records();
  if (r.fonts.erase(object) != 0 || r.brushes.erase(object) != 0) return TRUE;
  return FALSE;
}

}  // extern "C"
