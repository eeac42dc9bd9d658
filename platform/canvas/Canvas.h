// The drawing layer the library window paints with: an interface of the few
// primitives its painter needs (paths of arcs, lines, ellipses and polygons,
// filled or stroked; vertical gradients; pens; clip rectangles; one-line text in
// a rectangle; solid fills; a stretched 32-bit bitmap). Coordinates are floats
// in pixels; integer coordinates are pixel centres, so a 1-wide line at an
// integer y fills one row. Solid fills and bitmaps take whole-pixel rectangles.
//
// Back ends: CairoCanvas (platform/canvas/CairoCanvas.h) draws into pixels,
// RecordingCanvas (platform/canvas/RecordingCanvas.h) keeps every call.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#define KOVA_CANVAS_API __attribute__((visibility("default")))

namespace kova::canvas {

// A 32-bit colour: alpha in the top byte, then red, green, blue.
using Argb = uint32_t;

constexpr Argb MakeArgb(int a, int r, int g, int b) {
  return (Argb(a & 255) << 24) | (Argb(r & 255) << 16) | (Argb(g & 255) << 8) | Argb(b & 255);
}
constexpr int AlphaOf(Argb c) { return int(c >> 24); }
constexpr int RedOf(Argb c) { return int((c >> 16) & 255); }
constexpr int GreenOf(Argb c) { return int((c >> 8) & 255); }
constexpr int BlueOf(Argb c) { return int(c & 255); }
// Grey level L (red = green = blue = L) at alpha A, opaque by default.
constexpr Argb Grey(int level, int alpha = 255) { return MakeArgb(alpha, level, level, level); }
// White at alpha A.
constexpr Argb White(int alpha) { return MakeArgb(alpha, 255, 255, 255); }

struct PointF {
  float x = 0;
  float y = 0;
};

struct RectF {
  float x = 0;
  float y = 0;
  float width = 0;
  float height = 0;
};

// A rectangle of whole pixels: columns x .. x + width - 1, rows y .. y + height - 1.
struct RectI {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The result of a drawing call.
enum class Status {
  Ok,
  InvalidParameter,  // a size, a rectangle or an argument the call cannot use
  NotReady,          // the canvas has no pixels (a size it could not make)
  Failed,            // the drawing back end reported an error
};
KOVA_CANVAS_API const char* StatusName(Status status);

// A figure list built by the caller. Arcs and lines inside one figure join up;
// CloseFigure ends the figure with a line back to its start.
class KOVA_CANVAS_API Path {
 public:
  enum class Kind { Arc, Line, Ellipse, Rectangle, Polygon, Lines, Close };
  struct Element {
    Kind kind = Kind::Close;
    RectF box;                   // Arc, Ellipse, Rectangle: the bounding box
    float startDegrees = 0;      // Arc: clockwise from the positive x axis
    float sweepDegrees = 0;      // Arc
    std::vector<PointF> points;  // Line (two), Polygon (closed), Lines (open)
  };

  // An arc of the ellipse inscribed in box, from startDegrees through sweepDegrees.
  void AddArc(RectF box, float startDegrees, float sweepDegrees);
  void AddLine(PointF from, PointF to);
  // Closed figures of their own.
  void AddEllipse(RectF box);
  void AddRectangle(RectF box);
  void AddPolygon(std::vector<PointF> points);
  // An open polyline through the points.
  void AddLines(std::vector<PointF> points);
  void CloseFigure();

  const std::vector<Element>& Elements() const { return elements_; }
  bool Empty() const { return elements_.empty(); }
  // The bounding rectangle of every box and point (a whole arc's box counts).
  RectF Bounds() const;

 private:
  std::vector<Element> elements_;
};

// A solid colour or a vertical linear gradient over a rectangle (top colour at
// its top edge, bottom colour at its bottom edge), repeated above and below.
struct Brush {
  enum class Kind { Solid, VerticalGradient };
  Kind kind = Kind::Solid;
  Argb top = 0;     // the solid colour, or the gradient's top colour
  Argb bottom = 0;  // the gradient's bottom colour
  RectF bounds;     // the gradient's rectangle

  static Brush Solid(Argb colour) { return Brush{Kind::Solid, colour, colour, {}}; }
  static Brush Vertical(Argb top, Argb bottom, RectF bounds) {
    return Brush{Kind::VerticalGradient, top, bottom, bounds};
  }
};

struct Pen {
  enum class Cap { Flat, Round };
  Argb colour = 0;
  float width = 1;
  Cap cap = Cap::Flat;  // joins are always round
};

struct Font {
  std::string family;  // a family name; one the system cannot find falls back to its default
  float points = 9;    // points at 96 dpi: 1 pt = 4/3 px
  bool bold = false;
};

// One line of text in a rectangle: near (left or top) or centred each way;
// trimmed with an ellipsis when it does not fit the width, clipped to the
// rectangle.
struct TextLayout {
  enum class Align { Near, Centre };
  Align horizontal = Align::Near;
  Align vertical = Align::Centre;
};

class KOVA_CANVAS_API Canvas {
 public:
  virtual ~Canvas();

  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Whole pixels, no smoothing of the edges.
  virtual Status FillSolid(RectI rect, Argb colour) = 0;
  virtual Status FillPath(const Path& path, const Brush& brush) = 0;
  virtual Status StrokePath(const Path& path, const Pen& pen) = 0;
  virtual Status DrawLine(PointF from, PointF to, const Pen& pen) = 0;
  // Later drawing lands only inside rect (whole pixels), until ResetClip.
  virtual Status SetClip(RectI rect) = 0;
  virtual Status ResetClip() = 0;
  // UTF-8 text.
  virtual Status DrawText(const std::string& text, const Font& font, RectF rect, TextLayout layout,
                          Argb colour) = 0;
  // The part `source` of a 32-bit top-down bitmap (B, G, R, A bytes, rows of
  // 4 * width bytes) stretched with smoothing over `dest`; the bitmap's alpha is
  // not used (the pixels land opaque).
  virtual Status DrawBitmap(const uint8_t* bgra, int width, int height, RectI source, RectI dest) = 0;
};

}  // namespace kova::canvas
