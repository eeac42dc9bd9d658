// Blends of the pixel with the source lines around it: the vertical bleed of a
// brighter line below into this one, and the faint ripple ghost, a vertically
// scaled copy of the picture that breathes with the supply ripple.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/GlareEncodingScalarLane.h"

namespace kova {

// The vertical bleed's formula over a lane type (VerticalBleedOf), in namespace kova for the one-float lane.
#include "engine/stages/LineBlendLaneFormulas-inl.h"

// The vertical bleed's gain factor beamGain × 0.04 + 0.04.
inline float VerticalBleedGain(const KOVARenderContext& ctx) { return float(ctx.beamGain) * 0.04f + 0.04f; }

// Vertical bleed: where the source line below is brighter than the one above,
// both bleed in by up to 8 %; each channel limited to 1.
template <typename K>
inline void VerticalBleed(const KOVARenderContext& ctx, PixelState& s) {
  WorkPixel up, dn;
  PixelSourceAboveBelow<K>(ctx, s, s.fx, s.fy, &up, &dn);
  VerticalBleedOf<GlareEncodingScalarLane>(VerticalBleedGain(ctx), up.r, up.g, up.b, dn.r, dn.g, dn.b, s.R, s.G, s.B);
}

// Ripple ghost, always on: the source sampled at fy scaled about the picture's
// middle row by up to 2 %, mixed in at 0.6 of that amount.
// The ghost's scale amount k0, which the settings alone decide.
inline float RippleGhostAmount(const KOVARenderContext& ctx) {
  return std::min(0.02f, (float(ctx.voltageRippleStrength) / 100.0f * 0.015f + 0.005f) *
                             (float(ctx.beamGain) * 0.4f + 0.6f));
}

// The ghost's breathing at tBase: sin(tBase × 0.2 × 2π) × 0.4 + 0.6.
inline float RippleGhostWave(float tBase) { return std::sin(tBase * 0.2f * kTwoPi) * 0.4f + 0.6f; }

// The row the ghost reads at row fy, its breathing given (RippleGhostWave of
// tBase), with the amount k0 and the picture's middle row hh = height / 2.
inline float RippleGhostRowAt(float k0, float hh, float fy, float wave) { return (1.0f - wave * k0) * (fy - hh) + hh; }
inline float RippleGhostRow(const KOVARenderContext& ctx, const PixelState& s, float wave) {
  return RippleGhostRowAt(RippleGhostAmount(ctx), float(ctx.height) / 2.0f, s.fy, wave);
}

// The ghost g (the signal at fx on the ghost's row) mixed into the pixel by
// k = 0.6 × the amount k0.
inline void MixRippleGhostBy(float k, PixelState& s, const WorkPixel& g) {
  s.R = g.r * k + s.R * (1.0f - k);
  s.G = g.g * k + s.G * (1.0f - k);
  s.B = g.b * k + s.B * (1.0f - k);
}
inline void MixRippleGhost(const KOVARenderContext& ctx, PixelState& s, const WorkPixel& g) {
  MixRippleGhostBy(0.6f * RippleGhostAmount(ctx), s, g);
}

template <typename K>
inline void RippleGhost(const KOVARenderContext& ctx, PixelState& s) {
  MixRippleGhost(ctx, s, SampleSignal<K>(ctx, s, s.fx, RippleGhostRow(ctx, s, RippleGhostWave(s.tBase))));
}

}  // namespace kova
