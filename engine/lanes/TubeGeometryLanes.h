// The 8-bit tube geometry over the pixels of a span, a lane per pixel: the
// formulas of engine/stages/TubeGeometry.h and TubeFace.h written once over a
// lane type, on the widest vector unit the processor has (chosen at run time).
// Each lane gives the bits the one-float formulas give (plain adds, multiplies
// and divides, never fused; the settings' gates are branches).
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/TubeFace.h"

namespace kova {

// Structure of arrays over up to kPixelSpanWidth pixels (lanes past the span
// hold any finite values).
struct TubeGeometrySpanValues {
  // The pixels' own values: the screen coordinates and the border fade's width.
  alignas(64) float nx[kPixelSpanWidth], ny[kPixelSpanWidth], fadeWidth[kPixelSpanWidth];
  // What the group works out.
  alignas(64) float tubeX[kPixelSpanWidth], tubeY[kPixelSpanWidth], insideTube[kPixelSpanWidth],
      vignetteGain[kPixelSpanWidth], baseFx[kPixelSpanWidth], baseFy[kPixelSpanWidth],
      borderFade[kPixelSpanWidth];
};

// The tube coordinates, shape test, vignette gain, geometry position and border
// fade of pixels 0 .. n - 1 from their nx, ny and fade widths.
void TubeGeometryInLanes(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape,
                         TubeGeometrySpanValues& v, size_t n);

}  // namespace kova
