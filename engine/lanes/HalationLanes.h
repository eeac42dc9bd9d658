// The halation over the pixels of a span, a lane per pixel: the formulas of
// engine/stages/HalationForm-inl.h on the widest vector unit the processor has
// (chosen at run time), the same bits as ApplyHalationFromTaps.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelState.h"

namespace kova {

struct HalationTerms;

// The halation on s[0 .. n - 1] (1 <= n <= kPixelSpanWidth) from its taps'
// signal: tap i of pixel p at red[4p + i], green[4p + i], blue[4p + i].
void HalationLanes(const HalationTerms& k, const float* red, const float* green, const float* blue, PixelState* s,
                   int32_t n);

}  // namespace kova
