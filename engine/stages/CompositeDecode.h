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

// Decodes at (x, y) through a fetch: fetch(xs, y) gives the YIQ of the source
// sample at (xs, y). W is the source width, phase the subcarrier phase at x = 0
// of the line, in radians. A width below 1 gives black (what the samplers give
// for an empty image) rather than a NaN. The centre tap (offset 0) reads the
// same sample as (x, y), so the centre's composite value reuses it, and its
// cosine and sine when the centre's phase is bit-identical.
// carrier(W, pal) gives the carrier of the line (called only for W of 1 or more).
template <typename Fetch, typename Carrier>
inline void CompositeDecodeWith(Fetch&& fetch, Carrier&& carrier, int32_t W, float x, float y, float phase, bool pal,
                                float* r, float* g, float* b) {
  if (W < 1) {
    *r = *g = *b = 0.0f;
    return;
  }
  const CompositeCarrier& k = carrier(W, pal);

  float accI = 0.0f, accQ = 0.0f, sum = 0.0f;
  YIQ centre{0.0f, 0.0f, 0.0f};
  float centrePhi = 0.0f, centreCos = 0.0f, centreSin = 0.0f;
  for (int32_t i = 0; i < 7; ++i) {
    const float xs = x + k.offset[i];
    const YIQ c = fetch(xs, y);
    const float phi = xs * k.omega + phase;
    const float cp = std::cos(phi), sp = std::sin(phi);
    if (i == 3) {
      centre = c;
      centrePhi = phi;
      centreCos = cp;
      centreSin = sp;
    }
    const float weight = k.weight[i];
    AddCompositeTap(c.y, c.i, c.q, cp, sp, weight, accI, accQ);
    sum += weight;
  }
  float I = 0.0f, Q = 0.0f;
  if (sum > 0.0001f) {
    I = accI / sum;
    Q = accQ / sum;
  }

  const YIQ c0 = k.offset[3] == 0.0f ? centre : fetch(x, y);
  const float phi0 = x * k.omega + phase;
  const bool samePhase = std::bit_cast<uint32_t>(phi0) == std::bit_cast<uint32_t>(centrePhi);
  const float cos0 = samePhase ? centreCos : std::cos(phi0);
  const float sin0 = samePhase ? centreSin : std::sin(phi0);
  CompositeToRGB(CompositeValueAt(c0.y, c0.i, c0.q, cos0, sin0), I, Q, *r, *g, *b);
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
