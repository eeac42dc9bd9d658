// A short horizontal smear of the beam and the diagonal RF interference band.
// Written once for every CPU kernel.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/SpanScalarLane.h"

namespace kova {

// Smear, always: the colour is mixed with the source 0.6 pixel to the left.
// Where the smear reads: x − 0.6 (x the pixel's fx).
inline float BeamSmearX(float fx) { return fx - 0.6f; }

#include "engine/stages/BeamSmearForm-inl.h"

// The smear's gain with the beam, beamGain × 0.07 + 0.05.
inline float BeamSmearGain(const KOVARenderContext& ctx) { return float(ctx.beamGain) * 0.07f + 0.05f; }

// The smear with its read given: p the signal at (BeamSmearX(fx), fy).
inline void MixBeamSmear(const KOVARenderContext& ctx, PixelState& s, const WorkPixel& p) {
  BeamSmearMixOf<SpanScalarLane>(BeamSmearGain(ctx), p.r, p.g, p.b, s.R, s.G, s.B);
}

template <typename K>
inline void ApplyBeamSmear(const KOVARenderContext& ctx, PixelState& s) {
  MixBeamSmear(ctx, s, SampleSignal<K>(ctx, s, BeamSmearX(s.fx), s.fy));
}

// RF band: on some lines of a frame a diagonal band loses chroma and darkens;
// driven by the noise and the RF strength whether or not RF is on.
// The RF band's line draw, which reads only tBase and the row.
template <typename K>
inline float RfBandLineDraw(const KOVARenderContext& ctx, float tBase, int32_t py) {
  return K::H(ctx, TruncToInt32(tBase * 91.0f), py, 115);
}

// The RF band's strength, 0..1.
inline float RfBandStrength(const KOVARenderContext& ctx) { return ClampF(float(ctx.rfStrength) / 100.0f, 0.0f, 1.0f); }
// A line is struck when its draw lies below this.
inline float RfBandChance(const KOVARenderContext& ctx) {
  return std::min(1.0f, float(ctx.noise) / 100.0f * 0.6f + RfBandStrength(ctx) * 0.3f) * 0.15f;
}

// The RF band on a pixel of a struck line. Its wave and fall-off shape only
// the colour: budgeted maths.
inline void ApplyRfBandStruck(const KOVARenderContext& ctx, PixelState& s) {
  const float rf = RfBandStrength(ctx);
  const float g = s.tubeY * 0.35f + s.tubeX * 0.65f - vmath::Sin((s.tubeX * 0.11f + s.tBase * 0.13f) * kTwoPi) * 0.2f;
  const float e = vmath::Exp(g * g / -0.0144f);
  YIQ c = ToYIQ(s.R, s.G, s.B);
  const float cg = 1.0f - std::min(1.0f, rf * 0.4f + 0.6f) * e;
  c.i *= cg;
  c.q *= cg;
  c.y *= 1.0f - std::min(0.35f, rf * 0.15f + 0.2f) * e;
  FromYIQClamped(c, s.R, s.G, s.B);
}

// The RF band with the line's draw given (RfBandLineDraw of tBase and the row).
inline void ApplyRfBandWith(const KOVARenderContext& ctx, PixelState& s, float draw) {
  if (draw < RfBandChance(ctx)) ApplyRfBandStruck(ctx, s);
}

template <typename K>
inline void ApplyRfBand(const KOVARenderContext& ctx, PixelState& s) {
  ApplyRfBandWith(ctx, s, RfBandLineDraw<K>(ctx, s.tBase, s.py));
}

}  // namespace kova
