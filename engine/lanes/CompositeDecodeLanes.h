// The composite decoder's arithmetic over the pixels of a span, a lane per
// pixel: the same operations in the same order as CompositeDecodeWith on each
// lane (engine/stages/CompositeDecode.h, written once over the lane type), from
// the taps' colours the caller fetched and each pixel's carrier phase.
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/CompositeCarrier.h"

namespace kova {

// Structure of arrays over up to kPixelSpanWidth pixels: tap j of pixel p is
// (r, g, b)[j][p]; the centre (the sample at the decode position) is
// (r0, g0, b0)[p], and phase[p] is the carrier's phase there (the taps' phases
// are that plus whole quarter turns). weight[j] is the carrier's tap weight
// (the same for every pixel).
struct CompositeSpanTaps {
  alignas(64) float r[kCompositeTaps][kPixelSpanWidth], g[kCompositeTaps][kPixelSpanWidth],
      b[kCompositeTaps][kPixelSpanWidth];
  alignas(64) float r0[kPixelSpanWidth], g0[kPixelSpanWidth], b0[kPixelSpanWidth];
  alignas(64) float phase[kPixelSpanWidth];
  float weight[kCompositeTaps];
};

// The decoded colour of pixels 0 .. n - 1 into r, g, b (n at most kPixelSpanWidth;
// r, g and b hold kPixelSpanWidth values, and the lanes past n are worked out
// from whatever the taps hold there and stored too).
void DecodeCompositeSpan(const CompositeSpanTaps& taps, size_t n, float* r, float* g, float* b);

}  // namespace kova
