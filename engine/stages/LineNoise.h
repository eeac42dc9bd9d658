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
// Gaussian stretch around a hashed column loses up to all of its chroma.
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
  const float e = std::exp(-(x * x) / (w * w));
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
// resolution; back to RGB clamped. Skipped when both amounts are 0.0001 or less.
// The chroma noise's two draws, which two neighbouring columns share: I and Q
// at column px >> 1 of row py.
struct ChromaNoiseDraws {
  float i, q;
};

template <typename K>
inline ChromaNoiseDraws ChromaNoiseDrawsAt(const KOVARenderContext& ctx, int32_t px, int32_t py) {
  return ChromaNoiseDraws{K::H(ctx, px >> 1, py, 777), K::H(ctx, py, px >> 1, 313)};
}

// The luma and chroma noise with the chroma draws taken by `draws()`
// (ChromaNoiseDrawsAt of the pixel's column and row), asked only when the noise
// is on.
template <typename K, typename Draws>
inline void ChromaLumaNoiseWith(const KOVARenderContext& ctx, PixelState& s, Draws draws) {
  const float c = RfInterference(ctx);
  const float n = SignalNoiseAmount(ctx, s);
  const float yn = std::min(0.2f, (c * 0.2f + 0.12f) * n);
  const float cn = std::min(0.12f, (c * 0.18f + 0.08f) * n);
  if (!(yn > 0.0001f || cn > 0.0001f)) return;
  const ChromaNoiseDraws d = draws();
  YIQ q = ToYIQ(s.R, s.G, s.B);
  q.y += (K::H(ctx, s.px, s.py, s.pf) - 0.5f) * yn;
  q.i += (d.i - 0.5f) * cn;
  q.q += (d.q - 0.5f) * cn;
  FromYIQClamped(q, s.R, s.G, s.B);
}

template <typename K>
inline void ChromaLumaNoise(const KOVARenderContext& ctx, PixelState& s) {
  ChromaLumaNoiseWith<K>(ctx, s, [&] { return ChromaNoiseDrawsAt<K>(ctx, s.px, s.py); });
}

}  // namespace kova
