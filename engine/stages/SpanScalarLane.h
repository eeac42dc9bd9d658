// The one-float lane (ScalarLane) of the formulas written once over a lane type
// for the span forms of the signal path, colour temperature, line jitter and
// inline exposure (their *Form-inl.h files); their lane form is SpanLaneOps in
// engine/lanes/LaneTypes-inl.h.
#pragma once
#include "engine/stages/ScalarLane.h"

namespace kova {

using SpanScalarLane = ScalarLane;

}  // namespace kova
