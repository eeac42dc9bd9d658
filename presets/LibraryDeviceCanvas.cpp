/*
 * Each drawing call here maps onto one GDI paint call on the device context the object was given.
 * The brush or font it needs is created for that call and deleted before returning, so no GDI
 * object outlives it. DrawText does leave its text colour and transparent background mode set on
 * the device context. A zero result from GDI becomes an error status, and the path, line and clip
 * calls return at once without touching the device context.
 */
#include "presets/LibraryDeviceCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "platform/text/Utf.h"

namespace kova {
namespace {

// COLORREF keeps red in its lowest byte, so the channels are taken out one at a time and repacked
// by RGB.
COLORREF DeviceColour(canvas::Argb c) { return RGB(canvas::RedOf(c), canvas::GreenOf(c), canvas::BlueOf(c)); }

}  // namespace

BITMAPINFO LibraryBitmapInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

canvas::Status LibraryDeviceCanvas::FillSolid(canvas::RectI rect, canvas::Argb colour) {
  // Only negative sizes are refused; a zero width or height goes on to FillRect as an empty
  // rectangle.
  if (rect.width < 0 || rect.height < 0) return canvas::Status::InvalidParameter;
  HBRUSH brush = CreateSolidBrush(DeviceColour(colour));
  // FillRect leaves out the right and bottom edges, so x + width is the right value without
  // subtracting 1. The sum is made in 64 bits and capped: x = 2147483000 with width 1000 ends at
  // 2147483647 instead of wrapping negative.
  const RECT r{rect.x, rect.y, LONG(std::min<int64_t>(int64_t(rect.x) + rect.width, INT32_MAX)),
               LONG(std::min<int64_t>(int64_t(rect.y) + rect.height, INT32_MAX))};
  const int filled = FillRect(dc_, &r, brush);
  DeleteObject(brush);
  return filled != 0 ? canvas::Status::Ok : canvas::Status::Failed;
}

canvas::Status LibraryDeviceCanvas::FillPath(const canvas::Path&, const canvas::Brush&) {
  return canvas::Status::InvalidParameter;
}

canvas::Status LibraryDeviceCanvas::StrokePath(const canvas::Path&, const canvas::Pen&) {
  return canvas::Status::InvalidParameter;
}

canvas::Status LibraryDeviceCanvas::DrawLine(canvas::PointF, canvas::PointF, const canvas::Pen&) {
  return canvas::Status::InvalidParameter;
}

canvas::Status LibraryDeviceCanvas::SetClip(canvas::RectI) { return canvas::Status::InvalidParameter; }

canvas::Status LibraryDeviceCanvas::ResetClip() { return canvas::Status::InvalidParameter; }

canvas::Status LibraryDeviceCanvas::DrawText(const std::string& text, const canvas::Font& font, canvas::RectF rect,
                                             canvas::TextLayout layout, canvas::Argb colour) {
  // The tests are written as !(a > b) so that NaN, which fails every comparison, is refused too.
  if (!(font.points > 0) || !std::isfinite(font.points) || !std::isfinite(rect.x) || !std::isfinite(rect.y) ||
      !(rect.width >= 0) || !(rect.height >= 0) || !std::isfinite(rect.width) || !std::isfinite(rect.height)) {
    return canvas::Status::InvalidParameter;
  }
  // Points at 96 dpi as a character height in pixels (1 pt = 4/3 px).
  const int pixels = TruncToInt32(double(font.points) * 4.0 / 3.0 + 0.5);
  const std::u16string face = Utf8ToUtf16(font.family), line = Utf8ToUtf16(text);
  // A negative height asks GDI for the character height rather than the cell height; 9 pt gives 12
  // pixels and so -12.
  HFONT made = CreateFontW(-pixels, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                           face.c_str());
  // The old font is kept because a font must not be deleted while it is still selected into a
  // device context.
  HGDIOBJ previous = SelectObject(dc_, made);
  SetTextColor(dc_, DeviceColour(colour));
  SetBkMode(dc_, TRANSPARENT);
  // Adding 0.5 and flooring rounds to the nearest pixel on both sides of zero. Right and bottom
  // are rounded from the summed edge, not from a rounded width, so rectangles that touch still
  // share an edge: x = 10.4 and width 5.3 give 10 to 16.
  RECT r{FloorToInt32(double(rect.x) + 0.5), FloorToInt32(double(rect.y) + 0.5),
         FloorToInt32(double(rect.x) + rect.width + 0.5), FloorToInt32(double(rect.y) + rect.height + 0.5)};
  // DT_NOPREFIX keeps an ampersand as a visible character, and DT_VCENTER works only together with
  // DT_SINGLELINE.
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
  if (layout.horizontal == canvas::TextLayout::Align::Centre) format |= DT_CENTER;
  if (layout.vertical == canvas::TextLayout::Align::Centre) format |= DT_VCENTER;
  const int drawn = DrawTextW(dc_, line.c_str(), int(line.size()), &r, format);
  SelectObject(dc_, previous);
  DeleteObject(made);
  return drawn != 0 ? canvas::Status::Ok : canvas::Status::Failed;
}

canvas::Status LibraryDeviceCanvas::DrawBitmap(const uint8_t* bgra, int width, int height, canvas::RectI source,
                                               canvas::RectI dest) {
  const BITMAPINFO info = LibraryBitmapInfo(width, height);
  // StretchDIBits returns the number of rows copied; zero is answered with InvalidParameter here,
  // not with Failed as in the other two drawing calls.
  const int rows = StretchDIBits(dc_, dest.x, dest.y, dest.width, dest.height, source.x, source.y, source.width,
                                 source.height, bgra, &info, DIB_RGB_COLORS, SRCCOPY);
  return rows != 0 ? canvas::Status::Ok : canvas::Status::InvalidParameter;
}

}  // namespace kova
