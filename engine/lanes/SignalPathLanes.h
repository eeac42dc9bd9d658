// The signal path's colour arithmetic over the pixels of a span, a lane per
// pixel: the formulas of engine/stages/SignalPathForm-inl.h on the widest
// vector unit the processor has (chosen at run time), from the samples the
// span read. Each lane gives the bits the one-float formulas give.
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"

namespace kova {

// Structure of arrays over up to kPixelSpanWidth pixels (lanes past the span
// hold any finite values). Channel c of a sample is [c][p] with c = 0 red,
// 1 green, 2 blue.
struct SignalPathSpanValues {
  alignas(64) float R[kPixelSpanWidth], G[kPixelSpanWidth], B[kPixelSpanWidth];
  alignas(64) float smearL[3][kPixelSpanWidth], smearR[3][kPixelSpanWidth];
  alignas(64) float ring[4][3][kPixelSpanWidth];  // the ringing's taps, in kRingingTapOffsets' order
  alignas(64) float jitterCos[kPixelSpanWidth], jitterSin[kPixelSpanWidth];
  alignas(64) float fringeOn[kPixelSpanWidth];  // 1 where the fringe reaches the pixel, else 0
  alignas(64) float fringeA[kPixelSpanWidth], fringeRed[kPixelSpanWidth], fringeBlue[kPixelSpanWidth];
  alignas(64) float centre[3][kPixelSpanWidth], edgeL[3][kPixelSpanWidth], edgeR[3][kPixelSpanWidth];
  float smearMix, ringStrength, edgeStrength;
  bool jitter, fringe, edge;  // which of the optional steps run
};

// The smear, the ringing, then (where on) the jitter's turn, the fringe and
// the edge brightness on v.R, v.G, v.B, pixels 0 .. n - 1.
void SignalPathSpanInLanes(SignalPathSpanValues& v, size_t n);

}  // namespace kova
