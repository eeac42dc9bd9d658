/*
 * Turns every drawing call into a stored record instead of pixels. Each override fills just the
 * fields its kind uses, leaves the rest at their defaults and hands the record to Keep, which
 * picks the status, appends the record and returns that status to the painter. Arguments are not
 * checked, so a call answers Ok unless a failure was set for its index.
 */
#include "platform/canvas/RecordingCanvas.h"

#include <utility>

namespace kova::canvas {

const char* KindName(RecordedCall::Kind kind) {
  switch (kind) {
    case RecordedCall::Kind::FillSolid: return "FillSolid";
    case RecordedCall::Kind::FillPath: return "FillPath";
    case RecordedCall::Kind::StrokePath: return "StrokePath";
    case RecordedCall::Kind::DrawLine: return "DrawLine";
    case RecordedCall::Kind::SetClip: return "SetClip";
    case RecordedCall::Kind::ResetClip: return "ResetClip";
    case RecordedCall::Kind::DrawText: return "DrawText";
    case RecordedCall::Kind::DrawBitmap: return "DrawBitmap";
  }
  return "?";
}

// The size before the append is this call's index, so with two calls kept the next is matched
// against index 2. The loop does not stop at a match: if one index was given several failures, the
// last one added wins. Failures are not removed once used, and Clear empties only the calls, so
// after it indexes restart at 0 and the same failures apply again.
Status RecordingCanvas::Keep(RecordedCall call) {
  call.status = Status::Ok;
  for (const Failure& f : failures_) {
    if (f.index == calls_.size()) call.status = f.status;
  }
  // Read before the record is moved into the list.
  const Status status = call.status;
  calls_.push_back(std::move(call));
  return status;
}

Status RecordingCanvas::FillSolid(RectI rect, Argb colour) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::FillSolid;
  c.pixels = rect;
  c.colour = colour;
  return Keep(std::move(c));
}

Status RecordingCanvas::FillPath(const Path& path, const Brush& brush) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::FillPath;
  c.path = path;
  c.brush = brush;
  return Keep(std::move(c));
}

Status RecordingCanvas::StrokePath(const Path& path, const Pen& pen) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::StrokePath;
  c.path = path;
  c.pen = pen;
  return Keep(std::move(c));
}

Status RecordingCanvas::DrawLine(PointF from, PointF to, const Pen& pen) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::DrawLine;
  c.from = from;
  c.to = to;
  c.pen = pen;
  return Keep(std::move(c));
}

Status RecordingCanvas::SetClip(RectI rect) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::SetClip;
  c.pixels = rect;
  return Keep(std::move(c));
}

Status RecordingCanvas::ResetClip() {
  RecordedCall c;
  c.kind = RecordedCall::Kind::ResetClip;
  return Keep(std::move(c));
}

Status RecordingCanvas::DrawText(const std::string& text, const Font& font, RectF rect, TextLayout layout,
                                 Argb colour) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::DrawText;
  c.text = text;
  c.font = font;
  c.rect = rect;
  c.layout = layout;
  c.colour = colour;
  return Keep(std::move(c));
}

// Keeps the pointer, not the pixels: a test that reads them through the record needs the caller's
// buffer to be still alive and unchanged.
Status RecordingCanvas::DrawBitmap(const uint8_t* bgra, int width, int height, RectI source, RectI dest) {
  RecordedCall c;
  c.kind = RecordedCall::Kind::DrawBitmap;
  c.bitmap = bgra;
  c.bitmapWidth = width;
  c.bitmapHeight = height;
  c.source = source;
  c.pixels = dest;
  return Keep(std::move(c));
}

}  // namespace kova::canvas
