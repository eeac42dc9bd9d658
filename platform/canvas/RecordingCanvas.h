// The canvas that keeps every call, with its colours, widths, rectangles and
// text, for tests of what a painter draws. It draws nothing. A test can make
// chosen calls fail: the failing call is kept too, with the status it gave.
#pragma once
#include <string>
#include <vector>

#include "platform/canvas/Canvas.h"

namespace kova::canvas {

struct RecordedCall {
  enum class Kind { FillSolid, FillPath, StrokePath, DrawLine, SetClip, ResetClip, DrawText, DrawBitmap };
  Kind kind = Kind::FillSolid;
  Status status = Status::Ok;  // what the call answered
  Path path;                   // FillPath, StrokePath
  Brush brush;                 // FillPath
  Pen pen;                     // StrokePath, DrawLine
  Argb colour = 0;             // FillSolid, DrawText
  RectI pixels;                // FillSolid, SetClip, DrawBitmap (destination)
  RectI source;                // DrawBitmap: the part of the bitmap shown
  const uint8_t* bitmap = nullptr;  // DrawBitmap
  int bitmapWidth = 0, bitmapHeight = 0;
  PointF from, to;             // DrawLine
  RectF rect;                  // DrawText
  std::string text;            // DrawText
  Font font;                   // DrawText
  TextLayout layout;           // DrawText
};

KOVA_CANVAS_API const char* KindName(RecordedCall::Kind kind);

class KOVA_CANVAS_API RecordingCanvas final : public Canvas {
 public:
  RecordingCanvas(int width = 0, int height = 0) : width_(width), height_(height) {}

  int Width() const override { return width_; }
  int Height() const override { return height_; }

  Status FillSolid(RectI rect, Argb colour) override;
  Status FillPath(const Path& path, const Brush& brush) override;
  Status StrokePath(const Path& path, const Pen& pen) override;
  Status DrawLine(PointF from, PointF to, const Pen& pen) override;
  Status SetClip(RectI rect) override;
  Status ResetClip() override;
  Status DrawText(const std::string& text, const Font& font, RectF rect, TextLayout layout,
                  Argb colour) override;
  Status DrawBitmap(const uint8_t* bgra, int width, int height, RectI source, RectI dest) override;

  const std::vector<RecordedCall>& Calls() const { return calls_; }
  void Clear() { calls_.clear(); }
  // The call with this index (0 is the first call made) answers `status`.
  void FailCall(size_t index, Status status) { failures_.push_back({index, status}); }

 private:
  Status Keep(RecordedCall call);

  int width_;
  int height_;
  std::vector<RecordedCall> calls_;
  struct Failure {
    size_t index;
    Status status;
  };
  std::vector<Failure> failures_;
};

}  // namespace kova::canvas
