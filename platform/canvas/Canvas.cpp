/*
 * Builds paths as plain data: each adder appends one element holding only the fields its kind
 * uses, and nothing is drawn or checked here. Element order is call order, which is what lets a
 * later close apply to the figure before it. Bounds reads the same list back and folds it into one
 * rectangle.
 */
#include "platform/canvas/Canvas.h"

#include <algorithm>
#include <utility>

namespace kova::canvas {

const char* StatusName(Status status) {
  switch (status) {
    case Status::Ok: return "Ok";
    case Status::InvalidParameter: return "InvalidParameter";
    case Status::NotReady: return "NotReady";
    case Status::Failed: return "Failed";
  }
  // Reached only by a value that is none of the enumerators, such as a cast integer.
  return "?";
}

Canvas::~Canvas() = default;

void Path::AddArc(RectF box, float startDegrees, float sweepDegrees) {
  Element e;
  e.kind = Kind::Arc;
  e.box = box;
  e.startDegrees = startDegrees;
  e.sweepDegrees = sweepDegrees;
  elements_.push_back(std::move(e));
}

void Path::AddLine(PointF from, PointF to) {
  Element e;
  e.kind = Kind::Line;
  e.points = {from, to};
  elements_.push_back(std::move(e));
}

void Path::AddEllipse(RectF box) {
  Element e;
  e.kind = Kind::Ellipse;
  e.box = box;
  elements_.push_back(std::move(e));
}

void Path::AddRectangle(RectF box) {
  Element e;
  e.kind = Kind::Rectangle;
  e.box = box;
  elements_.push_back(std::move(e));
}

void Path::AddPolygon(std::vector<PointF> points) {
  Element e;
  e.kind = Kind::Polygon;
  e.points = std::move(points);
  elements_.push_back(std::move(e));
}

void Path::AddLines(std::vector<PointF> points) {
  Element e;
  e.kind = Kind::Lines;
  e.points = std::move(points);
  elements_.push_back(std::move(e));
}

void Path::CloseFigure() {
  Element e;
  e.kind = Kind::Close;
  elements_.push_back(std::move(e));
}

// Grows a rectangle over the elements; the first box or point sets all four edges, since starting
// from the zeros would pull in the origin. A line from (10, 5) to (2, 8) gives x 2, y 5, width 8,
// height 3. An empty path gives all zeros.
RectF Path::Bounds() const {
  bool any = false;
  float left = 0, top = 0, right = 0, bottom = 0;
  auto take = [&](float x0, float y0, float x1, float y1) {
    if (!any) {
      left = x0, top = y0, right = x1, bottom = y1;
      any = true;
      return;
    }
    left = std::min(left, x0), top = std::min(top, y0);
    right = std::max(right, x1), bottom = std::max(bottom, y1);
  };
  for (const Element& e : elements_) {
    // Other kinds leave box at its zero default, which would wrongly stretch the result to the
    // origin.
    if (e.kind == Kind::Arc || e.kind == Kind::Ellipse || e.kind == Kind::Rectangle) {
      take(e.box.x, e.box.y, e.box.x + e.box.width, e.box.y + e.box.height);
    }
    for (const PointF& p : e.points) take(p.x, p.y, p.x, p.y);
  }
  return RectF{left, top, right - left, bottom - top};
}

}  // namespace kova::canvas
