// The composite decoder of the RF and composite connections: the source around
// the sample position is encoded as a YIQ signal on a colour subcarrier, the
// chroma is demodulated by a 7-tap Gaussian-weighted product detector along the
// line, and the undecoded composite value at the centre is taken as luma, so
// chroma leaks into luma and is smeared over about a subcarrier period.
// Written once over the source depth; the outputs are not clamped.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/stages/CompositeCarrier.h"
#include "engine/formats/PixelDepth.h"
#include "engine/lanes/VectorMath.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Samplers.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// The carrier for W and the standard, kept per thread (the last one asked for).
inline const CompositeCarrier& CompositeCarrierOf(int32_t W, bool pal) {
  thread_local CompositeCarrier c;
  if (c.width != W || c.pal != pal) c = MakeCompositeCarrier(W, pal);
  return c;
}

// The decoder's arithmetic, written once over a lane type V.
#include "engine/stages/CompositeDecodeLaneFormulas-inl.h"

// The carrier's phase at x of a line whose phase at x = 0 is phase, in radians.
inline float CompositePhaseAt(const CompositeCarrier& k, float x, float phase) {
  return CompositePhaseAtOf(x, k.omega, phase);
}

// Decodes at (x, y) through a fetch: fetch(xs, y) gives the YIQ of the source
// sample at (xs, y). W is the source width, phase the subcarrier phase at x = 0
// of the line, in radians. A width below 1 gives black (what the samplers give
// for an empty image) rather than a NaN. The carrier's cosine and sine are
// worked out once, at the decode position's phase (budgeted maths), and the
// taps' follow by exact quarter turns. The centre tap (offset 0) reads the
// same sample as (x, y), so the centre's composite value reuses it.
// carrier(W, pal) gives the carrier of the line (called only for W of 1 or more).
template <typename Fetch, typename Carrier>
inline void CompositeDecodeWith(Fetch&& fetch, Carrier&& carrier, int32_t W, float x, float y, float phase, bool pal,
                                float* r, float* g, float* b) {
  if (W < 1) {
    *r = *g = *b = 0.0f;
    return;
  }
  const CompositeCarrier& k = carrier(W, pal);
  float ty[kCompositeTaps], ti[kCompositeTaps], tq[kCompositeTaps];
  for (int32_t j = 0; j < kCompositeTaps; ++j) {
    const YIQ c = fetch(x + k.offset[j], y);
    ty[j] = c.y;
    ti[j] = c.i;
    tq[j] = c.q;
  }
  const int32_t m = kCompositeCentreTap;
  const YIQ c0 = k.offset[m] == 0.0f ? YIQ{ty[m], ti[m], tq[m]} : fetch(x, y);
  float sinC, cosC;
  vmath::SinCos(CompositePhaseAt(k, x, phase), sinC, cosC);
  DecodeCompositeTaps(ty, ti, tq, k.weight, cosC, sinC, c0.y, c0.i, c0.q, *r, *g, *b);
}

// Decodes at (x, y) of a source of depth D, W × H pixels, read with the calling
// thread's sampler settings.
template <typename D>
inline void CompositeDecodeOf(const PF_EffectWorld* src, int32_t W, int32_t H, float x, float y, float phase,
                              bool pal, float* r, float* g, float* b) {
  const SamplerThreadState& state = CurrentSamplerState();
  auto fetch = [&](float sx, float sy) {
    const typename D::Pixel p = SampleBilinear<D>(state, src, W, H, sx, sy);
    return ToYIQ(D::ToUnit(p.red), D::ToUnit(p.green), D::ToUnit(p.blue));
  };
  CompositeDecodeWith(fetch, CompositeCarrierOf, W, x, y, phase, pal, r, g, b);
}

// 8-bit or 16-bit source (is16 non-zero selects the 16-bit sampler).
void CompositeDecode(const PF_EffectWorld* src, int32_t W, int32_t H, float x, float y, float phase, uint8_t pal,
                     uint8_t is16, float* r, float* g, float* b);

// Float source.
void CompositeDecodeFloat(const PF_EffectWorld* src, int32_t W, int32_t H, float x, float y, float phase,
                          uint8_t pal, float* r, float* g, float* b);

}  // namespace kova
