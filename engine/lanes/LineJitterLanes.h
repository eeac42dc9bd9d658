// The line jitter's arithmetic over the pixels of a span, a lane per pixel:
// the formulas of engine/stages/LineJitterForm-inl.h on the widest vector unit
// the processor has (chosen at run time), in its two parts around the value
// noise's draws. Each lane gives the bits the one-float formulas give.
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

// Structure of arrays over up to kPixelSpanWidth pixels (lanes past the span
// hold any finite values).
struct LineJitterSpanValues {
  // The pixels' own values.
  alignas(64) float fy[kPixelSpanWidth], tBase[kPixelSpanWidth], gL[kPixelSpanWidth],
      wireSeverity[kPixelSpanWidth], fx[kPixelSpanWidth];
  // Where they sit among the bands and time slots (LineJitterSlotsOf).
  alignas(64) float jf[kPixelSpanWidth], kf[kPixelSpanWidth], sb[kPixelSpanWidth], st[kPixelSpanWidth];
  // The draws of each pixel's band and slot.
  alignas(64) float h00[kPixelSpanWidth], h10[kPixelSpanWidth], h01[kPixelSpanWidth], h11[kPixelSpanWidth],
      glitch[kPixelSpanWidth];
};

// jf, kf, sb and st of pixels 0 .. n - 1 from their fy and tBase.
void LineJitterSlotsInLanes(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n);
// fx of pixels 0 .. n - 1 moved by the jitter (LineJitterMoveOf).
void LineJitterMovesInLanes(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n);

}  // namespace kova
