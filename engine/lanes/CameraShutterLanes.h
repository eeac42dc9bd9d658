// The camera shutter's factors over the pixels of a span, a lane per pixel: the
// formula of engine/stages/ShutterFactorForm-inl.h for each channel's decay on
// the widest vector unit the processor has (chosen at run time), its
// exponentials the lane form of the budgeted maths (the same bits as the
// one-float form).
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"

namespace kova {

// Each pixel's exposure window and its three latest pulses, and its colour
// (multiplied by the factors in place); entries from the span's count on hold
// any finite values.
struct CameraShutterSpanArrays {
  alignas(64) float open[kPixelSpanWidth];
  alignas(64) float close[kPixelSpanWidth];
  alignas(64) float pulse[3][kPixelSpanWidth];
  alignas(64) float r[kPixelSpanWidth];
  alignas(64) float g[kPixelSpanWidth];
  alignas(64) float b[kPixelSpanWidth];
};

// What every pixel shares: the channels' decay times (ShutterDecayOf), the
// exposure time S, the refresh period P and the strength.
struct CameraShutterLaneTerms {
  float tau[3];
  float S, P, strength;
};

// The colours of pixels 0 .. n - 1 of a times their factors.
void CameraShutterLanes(const CameraShutterLaneTerms& terms, CameraShutterSpanArrays& a, size_t n);

}  // namespace kova
