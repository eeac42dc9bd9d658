// The signal path's colour arithmetic over the pixels of a span, a lane per
// pixel: the formulas of engine/stages/SignalPathForm-inl.h on the widest
// vector unit the processor has (chosen at run time), from the samples the
// span read. Each lane gives the bits the one-float formulas give.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// What the span's lanes take: the span's source reads (read k of pixel i at
// [k × kPixelSpanWidth + i] of each channel, whole vectors of them set), the
// jitter's turn a pixel, where the fringe reaches and its weight, and which of
// the optional steps run. Lanes past the span hold any finite values; a
// step's arrays are read only where the step runs.
struct SignalPathSpanValues {
  const float* red;
  const float* green;
  const float* blue;
  size_t fringeAt;     // the fringe's red and blue reads: k and k + 1
  size_t edgeLeftAt;   // the edge brightness's left read
  size_t edgeRightAt;  // and its right one (the ringing's tap two pixels right, read at the same place)
  alignas(64) float jitterCos[kPixelSpanWidth], jitterSin[kPixelSpanWidth];
  // Each pixel's colour (R, G, B) as the lanes start from it, and the centre
  // sample's channels where the edge brightness runs.
  alignas(64) float R[kPixelSpanWidth], G[kPixelSpanWidth], B[kPixelSpanWidth];
  alignas(64) float centreR[kPixelSpanWidth], centreG[kPixelSpanWidth], centreB[kPixelSpanWidth];
  const float* tintOn;  // 1 where the left-edge tint reaches the pixel, else 0
  const float* tintK;
  const float* tintE;
  const float* fringeOn;  // 1 where the fringe reaches the pixel, else 0
  const float* fringeA;
  float smearMix, ringStrength, edgeStrength;
  bool jitter, tint, fringe, edge;
};

// The smear, the ringing, then (where on) the jitter's turn, the left-edge
// tint, the fringe and the edge brightness on the colour of s[0 .. n - 1]
// (v.R, v.G, v.B), none of whose reads the blue screen changes; the colour
// written to the states.
void SignalPathSpanInLanes(const SignalPathSpanValues& v, PixelState* s, int32_t n);

}  // namespace kova
