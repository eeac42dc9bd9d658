// The 8-bit tube geometry over the pixels of a span, a lane per pixel: the
// formulas of engine/stages/TubeGeometry.h and TubeFace.h written once over a
// lane type, on the widest vector unit the processor has (chosen at run time).
// Each lane gives the bits the one-float formulas give (plain adds, multiplies
// and divides, never fused; the settings' gates are branches).
#pragma once
#include <cstddef>

#include "engine/kernels/PixelState.h"
#include "engine/stages/TubeFace.h"

namespace kova {

// The tube coordinates, shape test, vignette gain, geometry position (baseFx,
// baseFy and fx, fy) and border fade over fadeWidth of the states
// s[0 .. n - 1] (n at most kPixelSpanWidth) from their nx and ny.
void TubeGeometryInLanes(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape, float fadeWidth,
                         PixelState* s, size_t n);

}  // namespace kova
