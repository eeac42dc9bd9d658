// The one-float lane of the formulas written once over a lane type for the
// encoding and glare groups' colour steps (ScanlineProfileLaneFormulas-inl.h,
// TubePowerLaneFormulas-inl.h, GlassGlareLaneFormulas-inl.h): plain float
// arithmetic, comparisons as bools, std::min and std::max, the square root, and
// the colour's power and exponential from the
// one-value form of the budgeted maths. The reference every pixel kernel runs
// and the lane form (engine/lanes/GlareEncodingLanes.cpp) must match.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/lanes/VectorMath.h"

namespace kova {

struct GlareEncodingScalarLane {
  using V = float;
  using M = bool;
  static V C(float c) { return c; }
  static M Lt(V a, V b) { return a < b; }
  static V Select(M m, V yes, V no) { return m ? yes : no; }
  static V Min(V a, V b) { return std::min(a, b); }
  static V Max(V a, V b) { return std::max(a, b); }
  static V Floor(V v) { return std::floor(v); }
  static V Abs(V v) { return std::fabs(v); }
  static V Sqrt(V v) { return std::sqrt(v); }
  static V Pow(V v, float e) { return vmath::Pow(v, e); }
  static V Exp(V v) { return vmath::Exp(v); }
};

}  // namespace kova
