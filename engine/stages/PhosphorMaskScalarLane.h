// The one-float lane of the phosphor mask's formulas (PhosphorMaskForm-inl.h)
// and of the neighbour filters before it (NeighbourFiltersForm-inl.h):
// plain float arithmetic, the comparisons as bools, and the colour's exp, sin,
// pow and atan2 from the one-value form of the budgeted maths. The reference
// that every pixel kernel runs and the lane form must match.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/NeighbourFiltersForm-inl.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

namespace kova {

struct PhosphorMaskScalarLane {
  using V = float;
  using M = bool;
  static V C(float c) { return c; }
  static V Floor(V v) { return std::floor(v); }
  static V Abs(V v) { return std::fabs(v); }
  static V Neg(V v) { return -v; }
  static M Lt(V a, V b) { return a < b; }
  static M Gt(V a, V b) { return a > b; }
  static M Ge(V a, V b) { return a >= b; }
  static M Ne(V a, V b) { return a != b; }
  static M Eq(V a, V b) { return a == b; }
  static M And(M a, M b) { return a && b; }
  static V Select(M m, V yes, V no) { return m ? yes : no; }
  static bool AnyTrue(M m) { return m; }
  // TruncToInt32(row) & 1 of a floored row.
  static M OddRow(V row) { return (TruncToInt32(double(row)) & 1) != 0; }
  static V Exp(V v) { return vmath::Exp(v); }
  static V Sin(V v) { return vmath::Sin(v); }
  static V Pow(V v, float e) { return vmath::Pow(v, e); }
  // sin(atan2(y, x) + turn).
  static V Atan2Sin(V y, V x, float turn) { return vmath::Sin(vmath::Atan2(y, x) + turn); }
};

}  // namespace kova
