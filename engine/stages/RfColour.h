// RF colour interference: a slowly turning diagonal pattern that pushes the
// chroma on edges only (it is scaled by the pixel's edgeGrad).
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/RfColourForm-inl.h"
#include "engine/stages/RfColourTerms.h"

namespace kova {

// The one-float lane of the push (RfColourForm-inl.h): the budgeted sin and cos.
struct RfColourScalarLane {
  using V = float;
  static V C(float c) { return c; }
  static V Sin(V v) { return vmath::Sin(v); }
  static V Cos(V v) { return vmath::Cos(v); }
};

// Whether the interference shows (rfEnabled and rfStrength/100 > 0.0001), and
// its terms for the frame.
bool RfColourOn(const KOVARenderContext& ctx, RfColourTerms& terms);

// Pushes the pixel's chroma by o: I += 0.18·o, Q −= 0.15·o, back to RGB clamped.
void PushRfColour(PixelState& s, float o);

// When the interference shows; time is t in the 8-bit kernel and tBase in the
// 16-bit one.
void ApplyRfColour(const KOVARenderContext& ctx, PixelState& s, float time);

}  // namespace kova
