// A fine grain of the phosphor coating: per-channel hash noise plus a faint
// stripe across the mask pitch, scaled by the picture level, slightly weaker on
// even rows. The kernels differ only in the offsets of the green and blue hash
// inputs, which the caller passes.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/VectorMath.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/SpanScalarLane.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/PhosphorGrainLanes.h"
#endif

namespace kova {

// Green hashes (px + greenX, py + greenY), blue (px + blueX, py + blueY).
struct PhosphorGrainTaps {
  int32_t greenX, greenY, blueX, blueY;
};
constexpr PhosphorGrainTaps kPhosphorGrainTaps8{5, -3, -7, 2};
constexpr PhosphorGrainTaps kPhosphorGrainTaps16{7, -5, -9, 3};

#include "engine/stages/PhosphorGrainForm-inl.h"

// Only with phosphor emulation on; channels end clamped to 0..1. The stripe's
// cosine shapes only the colour: budgeted maths. In parts for a span form that
// takes the cosines in lanes: the stripe's phase, then the grain with the
// stripe's cosine given.
inline float PhosphorGrainPitch(const KOVARenderContext& ctx) { return std::max(0.001f, float(ctx.maskPitch)); }
inline float PhosphorGrainStripePhase(const KOVARenderContext& ctx, const PixelState& s) {
  const float a = StripeTiltRadians(ctx.glassTilt);
  return PhosphorGrainStripePhaseOf(TiltSine(ctx.preparedConstants, a), TiltCosine(ctx.preparedConstants, a),
                                    PhosphorGrainPitch(ctx), s.fx, s.fy);
}
template <typename K>
inline void ApplyPhosphorGrainWith(const KOVARenderContext& ctx, PixelState& s, const PhosphorGrainTaps& taps,
                                   float stripe) {
  auto wrap = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
  const int32_t px = s.px, py = s.py, pf = s.pf;
  PhosphorGrainOf<SpanScalarLane>(float(ctx.phosphor) / 100.0f, (py & 1) != 0, stripe, K::H(ctx, px, py, pf),
                                  K::H(ctx, wrap(px, taps.greenX), wrap(py, taps.greenY), pf),
                                  K::H(ctx, wrap(px, taps.blueX), wrap(py, taps.blueY), pf), s.R, s.G, s.B);
}
template <typename K>
inline void ApplyPhosphorGrain(const KOVARenderContext& ctx, PixelState& s, const PhosphorGrainTaps& taps) {
  if (!ctx.phosphorEnable) return;
  ApplyPhosphorGrainWith<K>(ctx, s, taps, vmath::Cos(PhosphorGrainStripePhase(ctx, s)));
}

// ApplyPhosphorGrain on s[0 .. n - 1] (n at most kPixelSpanWidth): the 8-bit
// kernel's in lanes (the same bits), the others' stripes' cosines in lanes.
template <typename K>
inline void PhosphorGrainOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                  const PhosphorGrainTaps& taps) {
  if (!ctx.phosphorEnable || n <= 0) return;
#if KOVA_HAVE_HWY
  if constexpr (std::is_same_v<K, Kernel8>) {
    PhosphorGrain8Lanes(ctx, s, n, taps);
    return;
  }
#endif
  float phase[kPixelSpanWidth], stripe[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) phase[i] = PhosphorGrainStripePhase(ctx, s[i]);
  VectorMathOver(VectorMathOp::kCos, phase, nullptr, size_t(n), stripe);
  for (int32_t i = 0; i < n; ++i) ApplyPhosphorGrainWith<K>(ctx, s[i], taps, stripe[i]);
}

}  // namespace kova
