// A canvas that draws straight onto a window's device context with the
// system's calls: solid fills with a brush, bitmaps stretched in the device
// context's stretch mode (the preview pane sets the halftone mode), and one
// line of text in a font made for the call. Paths, lines and clips are not
// drawn on a device context: those calls answer InvalidParameter.
#pragma once
#include "platform/canvas/Canvas.h"
#include "platform/winui/WinUser.h"

namespace kova {

// The header of a 32-bit top-down bitmap of width x height without padding.
BITMAPINFO LibraryBitmapInfo(int width, int height);

class LibraryDeviceCanvas final : public canvas::Canvas {
 public:
  // `width` x `height`: the client area the device context draws on.
  LibraryDeviceCanvas(HDC dc, int width, int height) : dc_(dc), width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  // The colour's alpha is not used: fills land opaque.
  canvas::Status FillSolid(canvas::RectI rect, canvas::Argb colour) override;
  canvas::Status FillPath(const canvas::Path& path, const canvas::Brush& brush) override;
  canvas::Status StrokePath(const canvas::Path& path, const canvas::Pen& pen) override;
  canvas::Status DrawLine(canvas::PointF from, canvas::PointF to, const canvas::Pen& pen) override;
  canvas::Status SetClip(canvas::RectI rect) override;
  canvas::Status ResetClip() override;
  // The rectangle's edges are rounded to whole pixels.
  canvas::Status DrawText(const std::string& text, const canvas::Font& font, canvas::RectF rect,
                          canvas::TextLayout layout, canvas::Argb colour) override;
  canvas::Status DrawBitmap(const uint8_t* bgra, int width, int height, canvas::RectI source,
                            canvas::RectI dest) override;

 private:
  HDC dc_;
  int width_;
  int height_;
};

}  // namespace kova
