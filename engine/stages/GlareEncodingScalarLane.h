// The one-float lane (ScalarLane) of the formulas written once over a lane type
// for the encoding and glare groups' colour steps
// (ScanlineProfileLaneFormulas-inl.h, TubePowerLaneFormulas-inl.h,
// GlassGlareLaneFormulas-inl.h); their lane form is
// engine/lanes/GlareEncodingLanes.cpp.
#pragma once
#include "engine/stages/ScalarLane.h"

namespace kova {

using GlareEncodingScalarLane = ScalarLane;

}  // namespace kova
