// The one-float lane of the formulas written once over a lane type for the span
// forms of the signal path, colour temperature, line jitter and inline exposure
// (their *Form-inl.h files): the comparisons as bools, the choice, floor and
// the clamp to 0..1 of one float. The reference that every pixel kernel runs
// and the lane form (SpanLaneOps in engine/lanes/SpanFloatLanes-inl.h) matches.
#pragma once
#include <cmath>

#include "engine/base/PixelShared.h"

namespace kova {

struct SpanScalarLane {
  static bool Lt(float a, float b) { return a < b; }
  static bool Gt(float a, float b) { return a > b; }
  static float Select(bool m, float yes, float no) { return m ? yes : no; }
  static float Floor(float v) { return std::floor(v); }
  static float Clamp01(float v) { return kova::Clamp01(v); }
};

}  // namespace kova
