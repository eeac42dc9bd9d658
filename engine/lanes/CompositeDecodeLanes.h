// The composite decoder's arithmetic over the pixels of a span, a lane per
// pixel: the same operations in the same order as CompositeDecodeWith on each
// lane (engine/stages/CompositeDecode.h, written once over the lane type), from
// the taps' colours the caller fetched and each pixel's carrier phase.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/CompositeCarrier.h"

namespace kova {

// Structure of arrays over up to kPixelSpanWidth pixels: tap j of pixel p is
// (r, g, b)[j][p]; the centre (the sample at the decode position) is
// (r0, g0, b0)[p], and phase[p] is the carrier's phase there (the taps' phases
// are that plus whole quarter turns). weight[j] is the carrier's tap weight
// (the same for every pixel). The rows are the caller's: each holds the
// pixels decoded, rounded up to whole vectors (kPixelSpanWidth values do).
struct CompositeSpanTaps {
  const float *r[kCompositeTaps], *g[kCompositeTaps], *b[kCompositeTaps];
  const float *r0, *g0, *b0;
  alignas(64) float phase[kPixelSpanWidth];
  float weight[kCompositeTaps];
};

// Rows of taps a caller fills itself (tap j of pixel p at [j][p]).
struct CompositeSpanTapRows {
  alignas(64) float r[kCompositeTaps][kPixelSpanWidth], g[kCompositeTaps][kPixelSpanWidth],
      b[kCompositeTaps][kPixelSpanWidth];
};

// The read positions of a span's decode with one carrier: the centres
// (x[p], y[p]) of pixels p < n at xs, ys + p, then tap j's (x[p] + offset[j],
// y[p]) for each tap off the centre in order, a row of n after another. x and
// y hold kPixelSpanWidth positions; whole vectors are written, so the rows
// hold up to 6n + kPixelSpanWidth values.
void CompositeTapPositions(const float* x, const float* y, size_t n, const float (&offset)[kCompositeTaps],
                           float* xs, float* ys);

// Whether the pixels s[0 .. n - 1] (n at least 1) share one carrier: their
// field rates all 50 Hz (PAL) or none of them.
bool CompositeSpanOneCarrier(const PixelState* s, int32_t n);

// The positions (fx, fy) of pixels s[0 .. n - 1] into x and y, which hold
// kPixelSpanWidth values: the places past n repeat the last pixel's.
void CompositeSpanPositions(const PixelState* s, int32_t n, float* x, float* y);

// The carrier's phase (CompositePhaseAt with CompositeLinePhase's line phase)
// at each pixel's fx, s[0 .. n - 1], into phase, which holds kPixelSpanWidth
// values (whole vectors are written; the places past n, as far as written,
// take the last pixel's). Whether fx + centreOffset keeps every fx's bits.
bool CompositeSpanPhases(const PixelState* s, int32_t n, float omega, float centreOffset, float* phase);

// The decoded colour of pixels 0 .. n - 1 into r, g, b (n at most kPixelSpanWidth;
// r, g and b hold kPixelSpanWidth values, and the lanes past n are worked out
// from whatever the taps hold there and stored too).
void DecodeCompositeSpan(const CompositeSpanTaps& taps, size_t n, float* r, float* g, float* b);

}  // namespace kova
