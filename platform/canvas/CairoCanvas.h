// The canvas that draws pixels: a 32-bit image on cairo, anti-aliased, with
// text set by FreeType in the fonts fontconfig finds ("Segoe UI" is DejaVu
// Sans). Font sizes are points at 96 dpi.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace kova::canvas {

class KOVA_CANVAS_API CairoCanvas final : public Canvas {
 public:
  // Largest side cairo can make an image of.
  static constexpr int kMaxSide = 32767;

  // Transparent black pixels. A side of 0 or less, one above kMaxSide, or memory
  // cairo cannot get leaves the canvas without pixels: Ready() is false and
  // every call answers NotReady.
  CairoCanvas(int width, int height);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  bool Ready() const { return cr_ != nullptr; }
  int Width() const override { return Ready() ? width_ : 0; }
  int Height() const override { return Ready() ? height_ : 0; }

  Status FillSolid(RectI rect, Argb colour) override;
  Status FillPath(const Path& path, const Brush& brush) override;
  Status StrokePath(const Path& path, const Pen& pen) override;
  Status DrawLine(PointF from, PointF to, const Pen& pen) override;
  Status SetClip(RectI rect) override;
  Status ResetClip() override;
  Status DrawText(const std::string& text, const Font& font, RectF rect, TextLayout layout,
                  Argb colour) override;
  Status DrawBitmap(const uint8_t* bgra, int width, int height, RectI source, RectI dest) override;

  // The pixel at (x, y) as straight (not premultiplied) ARGB; 0 outside.
  Argb PixelAt(int x, int y) const;
  // The pixels as 32-bit top-down B, G, R, A rows of 4 * Width() bytes
  // (premultiplied by alpha, so opaque pixels read as they are). Empty when not ready.
  std::vector<uint8_t> CopyBgra() const;
  // The same rows in place, without a copy: valid until the next drawing call
  // or the canvas's end. Null when not ready.
  const uint8_t* Bgra() const;
  // The image as a PNG file, written whole or not at all (the file at `path`
  // is replaced only by a complete image). False when the canvas has no
  // pixels or the file cannot be written; what was at `path` is then left.
  bool WritePng(const std::string& path) const;

  // A PNG file's pixels as opaque 32-bit top-down B, G, R, A rows (any
  // transparency is laid over black). False, with nothing changed, when the
  // file cannot be read as a PNG.
  static bool ReadPng(const std::string& path, std::vector<uint8_t>* bgra, int* width, int* height);

  // The family fontconfig gives for a requested one (a missing family gives
  // its fallback); empty when no font can be found at all.
  static std::string ResolveFamily(const std::string& family, bool bold);

 private:
  static cairo_font_face_t* FaceFor(const std::string& family, bool bold);
  Status Finish();

  int width_ = 0;
  int height_ = 0;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
};

}  // namespace kova::canvas
