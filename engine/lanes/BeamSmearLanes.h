// The beam smear's mix over the pixels of a span, a lane per pixel: the
// formula of engine/stages/BeamSmearForm-inl.h on the widest vector unit the
// processor has (chosen at run time), the same bits as MixBeamSmear.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelState.h"

namespace kova {

// MixBeamSmear on s[0 .. n - 1] (1 <= n <= kPixelSpanWidth) with the signal
// red[i], green[i], blue[i] of pixel i and the smear's gain.
void BeamSmearLanes(float gain, const float* red, const float* green, const float* blue, PixelState* s, int32_t n);

}  // namespace kova
