// The horizontal skirt of the electron beam: a short blur along the line whose
// width follows the spot size and the brightness, heavier to the right (the beam
// trails behind its motion). A narrow core blurs even with the skirt gain at 0.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

// What the kernels vary in the skirt's tap weight
// w = exp(−wideSpread · j² · k) · g + exp(−j² · k) (the budgeted exp).
struct BeamSkirtShape {
  float wideSpread;       // 0.25 in the 8-bit kernel, 0.2 in the 16-bit one
  bool lumaWeightedGain;  // g also × (L·0.3 + 0.7) (the 16-bit kernel)
};

inline constexpr BeamSkirtShape kBeamSkirt8{0.25f, false};
inline constexpr BeamSkirtShape kBeamSkirt16{0.2f, true};

// The skirt's reach: tapCount/2 pixels on each side (nothing when 0).
inline int32_t BeamSkirtReach(const KOVARenderContext& ctx) { return ctx.tapCount / 2; }

// The skirt's taps j pixels right and left of (fx, fy); the taps one pixel out
// are the cross's own right and left samples.
inline float BeamSkirtTapX(const PixelState& s, int32_t j, bool right) {
  return right ? s.fx + float(j) : s.fx - float(j);
}

// What the skirt's weights take from the pixel and its cross: the spread k,
// the wide part's gain g and the lean a to the right.
struct BeamSkirtTerms {
  float k, g, a;
};

inline BeamSkirtTerms BeamSkirtTermsOf(const KOVARenderContext& ctx, const PixelState& s, const SourceCross& cross,
                                       const BeamSkirtShape& shape) {
  const float gv = ColourDistance(cross.d, cross.u);
  const float gs = ColourDistance(cross.r, cross.l) + gv;
  const float L = L709(s.R, s.G, s.B);
  const float beamGain = float(ctx.beamGain);
  const float k = std::max(0.001f, (beamGain * 0.6f * L + 1.0f) * float(ctx.spotSigma)) /
                  ((gv / (gs + 0.000001f)) * 0.3f + 0.85f);
  float g = (std::min(1.0f, gs) * 0.3f + 0.7f) * (float(ctx.beamSkirtGain) / 100.0f);
  if (shape.lumaWeightedGain) g = g * (L * 0.3f + 0.7f);
  const float a = std::min(0.25f, beamGain * 0.15f + 0.1f);
  return BeamSkirtTerms{k, g, a};
}

// The exponents of tap j's weight: −wideSpread · j² · k (the wide part) and
// −j² · k; the weight takes their budgeted exp.
inline float BeamSkirtWideExponent(const BeamSkirtShape& shape, int32_t j, float k) {
  const float j2 = float(j) * float(j);
  return -(shape.wideSpread * j2) * k;
}
inline float BeamSkirtNarrowExponent(int32_t j, float k) {
  const float j2 = float(j) * float(j);
  return -j2 * k;
}

// cross: the four source samples one pixel around (fx, fy); terms: the
// pixel's BeamSkirtTermsOf; farTaps(j, right, left) gives the taps j = 2 ..
// reach pixels out; exps(j, wide, narrow) the exps of tap j's two exponents.
// Blurs over the reach.
template <typename FarTaps, typename Exps>
inline void ApplyBeamSkirtWith(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross,
                               const BeamSkirtTerms& terms, FarTaps farTaps, Exps exps) {
  const int32_t n = BeamSkirtReach(ctx);
  if (n < 1) return;
  const float g = terms.g, a = terms.a;
  float sumR = s.R, sumG = s.G, sumB = s.B, sumW = 1.0f;
  for (int32_t j = 1; j <= n; ++j) {
    float wide, narrow;
    exps(j, wide, narrow);
    const float w = wide * g + narrow;
    const float wr = (1.0f + a) * w, wl = (1.0f - a) * w;
    WorkPixel right = cross.r, left = cross.l;
    if (j > 1) farTaps(j, right, left);
    sumR += right.r * wr + left.r * wl;
    sumG += right.g * wr + left.g * wl;
    sumB += right.b * wr + left.b * wl;
    sumW += wr + wl;
  }
  s.R = sumR / sumW;
  s.G = sumG / sumW;
  s.B = sumB / sumW;
}

// The skirt with its far taps sampled and its exps taken now.
template <typename K>
inline void ApplyBeamSkirt(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross,
                           const BeamSkirtShape& shape) {
  if (BeamSkirtReach(ctx) < 1) return;
  const BeamSkirtTerms terms = BeamSkirtTermsOf(ctx, s, cross, shape);
  ApplyBeamSkirtWith(
      ctx, s, cross, terms,
      [&](int32_t j, WorkPixel& right, WorkPixel& left) {
        right = SampleSignal<K>(ctx, s, BeamSkirtTapX(s, j, true), s.fy);
        left = SampleSignal<K>(ctx, s, BeamSkirtTapX(s, j, false), s.fy);
      },
      [&](int32_t j, float& wide, float& narrow) {
        wide = vmath::Exp(BeamSkirtWideExponent(shape, j, terms.k));
        narrow = vmath::Exp(BeamSkirtNarrowExponent(j, terms.k));
      });
}

}  // namespace kova
