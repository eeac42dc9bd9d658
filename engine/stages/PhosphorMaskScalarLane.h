// The one-float lane (ScalarLane) of the phosphor mask's formulas
// (PhosphorMaskForm-inl.h) and of the neighbour filters before it
// (NeighbourFiltersForm-inl.h), with the formulas.
#pragma once
#include "engine/stages/ScalarLane.h"
#include "engine/stages/NeighbourFiltersForm-inl.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

namespace kova {

using PhosphorMaskScalarLane = ScalarLane;

}  // namespace kova
