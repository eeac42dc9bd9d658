// A fine grain of the phosphor coating: per-channel hash noise plus a faint
// stripe across the mask pitch, scaled by the picture level, slightly weaker on
// even rows. The kernels differ only in the offsets of the green and blue hash
// inputs, which the caller passes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/VectorMath.h"
#include "engine/lanes/VectorMathArrays.h"

namespace kova {

// Green hashes (px + greenX, py + greenY), blue (px + blueX, py + blueY).
struct PhosphorGrainTaps {
  int32_t greenX, greenY, blueX, blueY;
};
constexpr PhosphorGrainTaps kPhosphorGrainTaps8{5, -3, -7, 2};
constexpr PhosphorGrainTaps kPhosphorGrainTaps16{7, -5, -9, 3};

// The settings' share of the grain: the phosphor amount p, the stripe's tilt
// sine ts and cosine tc and the mask pitch.
struct PhosphorGrainTerms {
  float p, ts, tc, pitch;
};
inline PhosphorGrainTerms PhosphorGrainTermsOf(const KOVARenderContext& ctx) {
  const float a = StripeTiltRadians(ctx.glassTilt);
  return PhosphorGrainTerms{float(ctx.phosphor) / 100.0f, TiltSine(ctx.preparedConstants, a),
                            TiltCosine(ctx.preparedConstants, a), std::max(0.001f, float(ctx.maskPitch))};
}

// The stripe's phase at the pixel (its cosine is the stripe).
inline float PhosphorGrainStripePhase(const PhosphorGrainTerms& k, const PixelState& s) {
  return (k.ts * s.fy + k.tc * s.fx) / k.pitch * kTwoPi;
}

// The grain with the stripe's cosine given.
template <typename K>
inline void ApplyPhosphorGrainWith(const KOVARenderContext& ctx, const PhosphorGrainTerms& terms, PixelState& s,
                                   const PhosphorGrainTaps& taps, float stripe) {
  auto wrap = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
  const float row = (s.py & 1) ? 1.0f : 0.96f;
  const float k = std::min(0.03f, (L709(s.R, s.G, s.B) * 0.5f + 0.5f) * terms.p * 0.02f * row);
  const float st = stripe * k * 0.5f;
  const int32_t px = s.px, py = s.py, pf = s.pf;
  s.R = ClampF(s.R + (K::H(ctx, px, py, pf) - 0.5f) * k + st, 0.0f, 1.0f);
  s.G = ClampF(s.G + (K::H(ctx, wrap(px, taps.greenX), wrap(py, taps.greenY), pf) - 0.5f) * k + st, 0.0f, 1.0f);
  s.B = ClampF(s.B + (K::H(ctx, wrap(px, taps.blueX), wrap(py, taps.blueY), pf) - 0.5f) * k + st, 0.0f, 1.0f);
}

// Only with phosphor emulation on; channels end clamped to 0..1. The stripe's
// cosine shapes only the colour: budgeted maths.
template <typename K>
inline void ApplyPhosphorGrain(const KOVARenderContext& ctx, PixelState& s, const PhosphorGrainTaps& taps) {
  if (!ctx.phosphorEnable) return;
  const PhosphorGrainTerms terms = PhosphorGrainTermsOf(ctx);
  ApplyPhosphorGrainWith<K>(ctx, terms, s, taps, vmath::Cos(PhosphorGrainStripePhase(terms, s)));
}

// ApplyPhosphorGrain on s[0 .. n − 1], the settings' share once and the
// stripes' cosines together in lanes.
template <typename K>
inline void PhosphorGrainOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                  const PhosphorGrainTaps& taps) {
  if (!ctx.phosphorEnable) return;
  const PhosphorGrainTerms terms = PhosphorGrainTermsOf(ctx);
  float phase[kPixelSpanWidth] = {}, stripe[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) phase[i] = PhosphorGrainStripePhase(terms, s[i]);
  VectorMathOver(VectorMathOp::kCos, phase, nullptr, size_t(n), stripe);
  for (int32_t i = 0; i < n; ++i) ApplyPhosphorGrainWith<K>(ctx, terms, s[i], taps, stripe[i]);
}

}  // namespace kova
