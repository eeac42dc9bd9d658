// Device contexts, drawing objects and the screen. Each top-level window has a
// screen surface of its client area (a cairo canvas); a device context draws
// on its window's top-level surface, clipped to the window's client area
// inside every parent's, outside its visible children when it clips them, and
// during a paint to the area being painted. Fonts and brushes are records; the
// dpi a device context reports is its window's.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

#include "platform/canvas/CairoCanvas.h"
#include "platform/text/Utf.h"
#include "platform/winui/WinSystem.h"

using namespace kova::winui::detail;
using kova::canvas::CairoCanvas;
using kova::canvas::RectI;

namespace {

struct DcRecord {
  HWND window = nullptr;
  DeviceContextColours colours;
  bool painting = false;
  RECT paintArea{};  // client pixels, while painting
  HFONT font = nullptr;
  int stretchMode = BLACKONWHITE;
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
  std::map<void*, COLORREF> brushes;
  std::map<int, HBRUSH> systemBrushes;  // stock objects: never counted, never deleted
  std::map<HWND, std::unique_ptr<CairoCanvas>> surfaces;  // by top-level window
  uintptr_t next = 0;
};

DrawingRecords& Records() {
  static DrawingRecords* records = new DrawingRecords();
  return *records;
}

// The few system colours the stand-in knows; every other index reads black.
COLORREF SystemColour(int index) {
  switch (index) {
    case COLOR_WINDOW: return RGB(255, 255, 255);
    case COLOR_BTNFACE: return RGB(240, 240, 240);
    case COLOR_GRAYTEXT: return RGB(109, 109, 109);
    default: return RGB(0, 0, 0);
  }
}

// The colour of a brush: one made by CreateSolidBrush, a system colour brush,
// or a system colour index plus one, as window classes give it. False for
// anything else.
bool BrushColour(HBRUSH brush, COLORREF* colour) {
  DrawingRecords& r = Records();
  if (auto it = r.brushes.find(brush); it != r.brushes.end()) return *colour = it->second, true;
  for (const auto& [index, handle] : r.systemBrushes)
    if (handle == brush) return *colour = SystemColour(index), true;
  const uintptr_t value = reinterpret_cast<uintptr_t>(brush);
  if (value >= 1 && value <= 31) return *colour = SystemColour(int(value) - 1), true;
  return false;
}

kova::canvas::Argb Opaque(COLORREF c) {
  return kova::canvas::MakeArgb(255, int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255));
}

// Sets one colour of a device context and returns the one before (all bits
// set for a device context that does not exist).
COLORREF SwapDcColour(HDC dc, COLORREF DeviceContextColours::*which, COLORREF colour) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end()) return CLR_INVALID;
  const COLORREF previous = it->second.colours.*which;
  it->second.colours.*which = colour;
  return previous;
}

void* NewObjectHandle() { return reinterpret_cast<void*>(uintptr_t(0x40000000) + (++Records().next) * 8); }

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Meet(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// A rectangle of a window's client pixels on its surface. Edges far outside
// any surface are drawn in to +-2^29 first, so nothing overflows and what
// lands on the surface is the same.
RectI OnSurface(const RECT& r, POINT origin) {
  auto edge = [](int64_t v) { return std::clamp<int64_t>(v, -(int64_t(1) << 29), int64_t(1) << 29); };
  const int64_t left = edge(int64_t(r.left) + origin.x), top = edge(int64_t(r.top) + origin.y);
  const int64_t right = edge(int64_t(r.right) + origin.x), bottom = edge(int64_t(r.bottom) + origin.y);
  return RectI{int(left), int(top), int(std::max<int64_t>(0, right - left)), int(std::max<int64_t>(0, bottom - top))};
}

// A point of a window's client pixels on its surface; false when it lies
// beyond the 32-bit range.
bool PointOnSurface(int64_t x, int64_t y, POINT origin, int* sx, int* sy) {
  const int64_t px = x + origin.x, py = y + origin.y;
  if (px < INT32_MIN || px > INT32_MAX || py < INT32_MIN || py > INT32_MAX) return false;
  *sx = int(px);
  *sy = int(py);
  return true;
}

RECT Shift(const RECT& r, POINT by) {
  const RectI on = OnSurface(r, by);
  return RECT{on.x, on.y, on.x + on.width, on.y + on.height};
}

// The parts of every piece that lie outside `hole`.
std::vector<RECT> Subtract(const std::vector<RECT>& pieces, const RECT& hole) {
  std::vector<RECT> out;
  for (const RECT& p : pieces) {
    const RECT m = Meet(p, hole);
    if (IsEmpty(m)) {
      out.push_back(p);
      continue;
    }
    const RECT parts[] = {{p.left, p.top, p.right, m.top},
                          {p.left, m.bottom, p.right, p.bottom},
                          {p.left, m.top, m.left, m.bottom},
                          {m.right, m.top, p.right, m.bottom}};
    for (const RECT& part : parts)
      if (!IsEmpty(part)) out.push_back(part);
  }
  return out;
}

// A top-level window's surface, made or resized to its client area; what it
// showed stays in its top-left corner. Null for a window without area.
CairoCanvas* SurfaceOf(const WindowRecord& top) {
  const RECT client = ClientRectOf(top);
  auto& slot = Records().surfaces[top.handle];
  if (slot && slot->Width() == client.right && slot->Height() == client.bottom) return slot.get();
  auto fresh = std::make_unique<CairoCanvas>(int(client.right), int(client.bottom));
  if (!fresh->Ready()) {
    slot.reset();
    return nullptr;
  }
  if (slot) {
    const int w = std::min(slot->Width(), fresh->Width()), h = std::min(slot->Height(), fresh->Height());
    fresh->DrawBitmap(slot->Bgra(), slot->Width(), slot->Height(), RectI{0, 0, w, h}, RectI{0, 0, w, h});
  }
  slot = std::move(fresh);
  return slot.get();
}

// Where a window's drawing lands: its top-level surface, the window's client
// origin on it, and the pieces of the surface it may draw on.
struct Target {
  CairoCanvas* surface = nullptr;
  POINT origin{};
  std::vector<RECT> pieces;
};

// The caller holds the lock. `honourChildren` leaves out the visible children
// of a window with WS_CLIPCHILDREN.
bool TargetOf(HWND window, const RECT* paintArea, bool honourChildren, Target* t) {
  WindowRecord* w = Find(window);
  if (w == nullptr) return false;
  WindowRecord* top = w;
  while (Find(top->parent) != nullptr) top = Find(top->parent);
  t->surface = SurfaceOf(*top);
  if (t->surface == nullptr) return false;
  const POINT topOrigin = ClientOrigin(*top);
  auto originOf = [&](const WindowRecord& r) {
    const POINT o = ClientOrigin(r);
    return POINT{o.x - topOrigin.x, o.y - topOrigin.y};
  };
  t->origin = originOf(*w);
  RECT clip = Shift(ClientRectOf(*w), t->origin);
  for (WindowRecord* a = Find(w->parent); a != nullptr; a = Find(a->parent))
    clip = Meet(clip, Shift(ClientRectOf(*a), originOf(*a)));
  if (paintArea != nullptr) clip = Meet(clip, Shift(*paintArea, t->origin));
  t->pieces.clear();
  if (IsEmpty(clip)) return true;
  t->pieces.push_back(clip);
  if (honourChildren && (w->style & WS_CLIPCHILDREN) != 0)
    for (HWND c : w->children)
      if (WindowRecord* child = Find(c); child != nullptr && child->visible)
        t->pieces = Subtract(t->pieces, Shift(child->rect, t->origin));
  return true;
}

// Runs `draw` once for each piece a device context may draw on, clipped to
// it; false when the device context draws nothing at all (it does not exist,
// or its window is hidden or has no surface).
template <typename Draw>
bool DrawThrough(HDC dc, Draw draw) {
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end()) return false;
  const DcRecord& d = it->second;
  WindowRecord* w = Find(d.window);
  if (w == nullptr || !IsShown(*w)) return false;
  Target t;
  if (!TargetOf(d.window, d.painting ? &d.paintArea : nullptr, true, &t)) return false;
  for (const RECT& p : t.pieces) {
    t.surface->SetClip(RectI{p.left, p.top, p.right - p.left, p.bottom - p.top});
    draw(*t.surface, t.origin, d);
  }
  t.surface->ResetClip();
  return true;
}

// A 32-bit top-down bitmap's size, or false for any other bitmap.
bool TopDown32(const void* bits, const BITMAPINFO* info, UINT colourUse, int* width, int* height) {
  if (bits == nullptr || info == nullptr || colourUse != DIB_RGB_COLORS) return false;
  const BITMAPINFOHEADER& h = info->bmiHeader;
  if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth <= 0 || h.biHeight >= 0 ||
      h.biWidth > CairoCanvas::kMaxSide || h.biHeight < -CairoCanvas::kMaxSide)
    return false;
  *width = h.biWidth;
  *height = -h.biHeight;
  return true;
}

}  // namespace

namespace kova::winui::detail {

HDC OpenDeviceContext(HWND window, const RECT* paintArea) {
  Hold hold(Sys().lock);
  if (window != nullptr && Find(window) == nullptr) return nullptr;
  auto dc = static_cast<HDC>(NewObjectHandle());
  DcRecord record;
  record.window = window;
  if (paintArea != nullptr) record.painting = true, record.paintArea = *paintArea;
  Records().dcs[dc] = record;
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

void DropScreenSurface(HWND window) {
  Hold hold(Sys().lock);
  Records().surfaces.erase(window);
}

// Fonts and brushes belong to the process, not to its windows: they stay
// until deleted (a brush made once per process keeps working).
void ResetDeviceContexts() {
  DrawingRecords& r = Records();
  r.dcs.clear();
  r.surfaces.clear();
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

bool WriteClientPng(HWND window, const std::string& path) {
  Hold hold(Sys().lock);
  Target t;
  if (!TargetOf(window, nullptr, false, &t) || t.pieces.empty()) return false;
  const RECT& area = t.pieces.front();
  if (Find(window)->parent == nullptr) return t.surface->WritePng(path);
  CairoCanvas part(area.right - area.left, area.bottom - area.top);
  part.DrawBitmap(t.surface->Bgra(), t.surface->Width(), t.surface->Height(),
                  RectI{area.left, area.top, part.Width(), part.Height()}, RectI{0, 0, part.Width(), part.Height()});
  return part.WritePng(path);
}

COLORREF ScreenPixel(HWND window, int x, int y) {
  Hold hold(Sys().lock);
  Target t;
  if (!TargetOf(window, nullptr, false, &t) || t.pieces.empty()) return CLR_INVALID;
  const RECT& area = t.pieces.front();
  const LONG sx = t.origin.x + x, sy = t.origin.y + y;
  if (sx < area.left || sx >= area.right || sy < area.top || sy >= area.bottom) return CLR_INVALID;
  const canvas::Argb p = t.surface->PixelAt(sx, sy);
  return RGB(canvas::RedOf(p), canvas::GreenOf(p), canvas::BlueOf(p));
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

int SetStretchBltMode(HDC dc, int mode) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end() || mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int previous = it->second.stretchMode;
  it->second.stretchMode = mode;
  return previous;
}

int GetStretchBltMode(HDC dc) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  return it != Records().dcs.end() ? it->second.stretchMode : 0;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end() || Records().fonts.count(object) == 0) return nullptr;
  HFONT previous = it->second.font;
  it->second.font = static_cast<HFONT>(object);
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

HBRUSH CreateSolidBrush(COLORREF colour) {
  Hold hold(Sys().lock);
  void* handle = NewObjectHandle();
  Records().brushes[handle] = colour & 0x00FFFFFF;
  return static_cast<HBRUSH>(handle);
}

HBRUSH GetSysColorBrush(int index) {
  Hold hold(Sys().lock);
  HBRUSH& brush = Records().systemBrushes[index];
  if (brush == nullptr) brush = static_cast<HBRUSH>(NewObjectHandle());
  return brush;
}

DWORD GetSysColor(int index) { return SystemColour(index); }

BOOL DeleteObject(HGDIOBJ object) {
  Hold hold(Sys().lock);
  DrawingRecords& r = Records();
  if (r.fonts.erase(object) != 0 || r.brushes.erase(object) != 0) return TRUE;
  return FALSE;
}

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
  Hold hold(Sys().lock);
  COLORREF colour = 0;
  if (rect == nullptr || !BrushColour(brush, &colour)) return 0;
  const RECT r = *rect;
  DrawThrough(dc, [&](CairoCanvas& s, POINT o, const DcRecord&) { s.FillSolid(OnSurface(r, o), Opaque(colour)); });
  return 1;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD width, DWORD height, int xSrc, int ySrc, UINT startScan,
                      UINT lines, const void* bits, const BITMAPINFO* info, UINT colourUse) {
  int bw = 0, bh = 0;
  if (!TopDown32(bits, info, colourUse, &bw, &bh) || startScan != 0 || lines < UINT(bh)) return 0;
  // The source rectangle, kept inside the bitmap; the destination moves with its corner.
  const int64_t x0 = std::max<int64_t>(xSrc, 0), y0 = std::max<int64_t>(ySrc, 0);
  const int64_t x1 = std::min<int64_t>(int64_t(xSrc) + width, bw), y1 = std::min<int64_t>(int64_t(ySrc) + height, bh);
  if (x0 >= x1 || y0 >= y1) return 0;
  const RectI source{int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
  Hold hold(Sys().lock);
  const bool drawn = DrawThrough(dc, [&](CairoCanvas& s, POINT o, const DcRecord&) {
    int x = 0, y = 0;
    if (PointOnSurface(int64_t(xDest) + (x0 - xSrc), int64_t(yDest) + (y0 - ySrc), o, &x, &y))
      s.DrawBitmap(static_cast<const uint8_t*>(bits), bw, bh, source, RectI{x, y, source.width, source.height});
  });
  return drawn ? source.height : 0;
}

int StretchDIBits(HDC dc, int xDest, int yDest, int destWidth, int destHeight, int xSrc, int ySrc, int srcWidth,
                  int srcHeight, const void* bits, const BITMAPINFO* info, UINT colourUse, DWORD rop) {
  int bw = 0, bh = 0;
  if (!TopDown32(bits, info, colourUse, &bw, &bh) || rop != SRCCOPY) return 0;
  // Mirroring (negative sizes) is not drawn; the source must lie in the bitmap.
  if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0 || xSrc < 0 || ySrc < 0 ||
      int64_t(xSrc) + srcWidth > bw || int64_t(ySrc) + srcHeight > bh)
    return 0;
  Hold hold(Sys().lock);
  const bool drawn = DrawThrough(dc, [&](CairoCanvas& s, POINT o, const DcRecord&) {
    int x = 0, y = 0;
    if (PointOnSurface(xDest, yDest, o, &x, &y))
      s.DrawBitmap(static_cast<const uint8_t*>(bits), bw, bh, RectI{xSrc, ySrc, srcWidth, srcHeight},
                   RectI{x, y, destWidth, destHeight});
  });
  return drawn ? srcHeight : 0;
}

int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
  if (text == nullptr || rect == nullptr) return 0;
  std::u16string line = count < 0 ? std::u16string(text) : std::u16string(text, size_t(count));
  Hold hold(Sys().lock);
  auto it = Records().dcs.find(dc);
  if (it == Records().dcs.end()) return 0;
  // The system font when none is selected: "Segoe UI" 9 points.
  kova::canvas::Font font{"Segoe UI", 9.0f, false};
  if (auto f = Records().fonts.find(it->second.font); f != Records().fonts.end()) {
    if (!f->second.face.empty()) font.family = kova::Utf16ToUtf8(f->second.face);
    if (f->second.height != 0) font.points = float(std::abs(f->second.height)) * 0.75f;
    font.bold = f->second.weight >= FW_BOLD;
  }
  const kova::canvas::TextLayout layout{
      (format & DT_CENTER) != 0 ? kova::canvas::TextLayout::Align::Centre : kova::canvas::TextLayout::Align::Near,
      (format & DT_VCENTER) != 0 ? kova::canvas::TextLayout::Align::Centre : kova::canvas::TextLayout::Align::Near};
  const RECT r = *rect;
  const std::string utf8 = kova::Utf16ToUtf8(line);
  DrawThrough(dc, [&](CairoCanvas& s, POINT o, const DcRecord& d) {
    const RectI on = OnSurface(r, o);
    if (d.colours.backgroundMode == OPAQUE) s.FillSolid(on, Opaque(d.colours.background));
    // The canvas puts integer coordinates at pixel centres: half a pixel back
    // to the rectangle's edges.
    s.DrawText(utf8, font,
               kova::canvas::RectF{float(on.x) - 0.5f, float(on.y) - 0.5f, float(on.width), float(on.height)}, layout,
               Opaque(d.colours.text));
  });
  return int(font.points * 4.0f / 3.0f + 0.5f);
}

}  // extern "C"
