// Noise of the received signal on one line: chroma dropouts (a stretch of the
// line loses its colour) and luma and chroma noise, both stronger with the
// wiring faults, the picture gain and RF interference.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/LineGainScalarLane.h"

namespace kova {

// RF interference strength c: rfStrength / 100 when RF interference is on, else 0.
inline float RfInterference(const KOVARenderContext& ctx) {
  return ctx.rfEnabled ? float(ctx.rfStrength) / 100.0f : 0.0f;
}

// The signal noise amount n: (wireSeverity × 2 + 1) × noise / 100 × gainMul
// (gainMul limited to 1..3).
inline float SignalNoiseAmount(const KOVARenderContext& ctx, const PixelState& s) {
  const float i = ClampF(float(ctx.gainMul), 1.0f, 3.0f);
  return (s.wireSeverity * 2.0f + 1.0f) * (float(ctx.noise) / 100.0f * i);
}

// Chroma dropout at time t: on a line picked by a hash (chance p × 0.2), a
// Gaussian stretch around a hashed column loses up to all of its chroma (its
// exp the budgeted maths).
// The line's chroma dropout draw, which reads only the row and t.
template <typename K>
inline float ChromaDropoutLineDraw(const KOVARenderContext& ctx, int32_t py, float t) {
  return K::H(ctx, py, TruncToInt32(t * 89.0f), 271);
}

// Chroma dropout with the line's draw given (ChromaDropoutLineDraw of the row and t).
template <typename K>
inline void ChromaDropoutWith(const KOVARenderContext& ctx, PixelState& s, float t, float draw) {
  const float c = RfInterference(ctx);
  const float p = std::min(1.0f, SignalNoiseAmount(ctx, s) * 0.3f + c * 0.25f);
  if (!(draw < p * 0.2f)) return;
  const float W = float(ctx.width);
  const float pos = K::H(ctx, s.py, TruncToInt32(t * 53.0f), 19);
  const float w = std::max(6.0f, (p * 0.05f + 0.015f) * W);
  const float x = float(s.px) - pos * W;
  const float e = vmath::Exp(-(x * x) / (w * w));
  const float keep = 1.0f - e * std::min(1.0f, c * 0.3f + 0.7f);
  YIQ q = ToYIQ(s.R, s.G, s.B);
  q.i *= keep;
  q.q *= keep;
  FromYIQClamped(q, s.R, s.G, s.B);
}

template <typename K>
inline void ChromaDropout(const KOVARenderContext& ctx, PixelState& s, float t) {
  ChromaDropoutWith<K>(ctx, s, t, ChromaDropoutLineDraw<K>(ctx, s.py, t));
}

// Luma noise per pixel and frame (PF) and chroma noise at half the horizontal
// resolution (the chroma draws at column px >> 1, shared by two neighbouring
// columns); back to RGB clamped. Skipped when both amounts are 0.0001 or less.
// The luma and chroma noise (LineGainForm-inl.h's formula).
template <typename K>
inline void ChromaLumaNoise(const KOVARenderContext& ctx, PixelState& s) {
  scalar_form::ChromaLumaNoiseOf<LineGainHashLane<K>>(ctx, s.wireSeverity, s.px, s.py, s.pf, s.R, s.G, s.B);
}

}  // namespace kova
