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
#include "engine/stages/BeamSkirtForm-inl.h"
#include "engine/stages/PhosphorMaskScalarLane.h"

namespace kova {

// What the kernels vary in the skirt's tap weight
// w = exp(−wideSpread · j² · k) · g + exp(−j² · k) (the budgeted exp; the
// formulas in BeamSkirtForm-inl.h).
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

// The skirt's terms shared by every pixel of the frame, with the kernel's shape.
inline BeamSkirtFrameTerms BeamSkirtFrameTermsOf(const KOVARenderContext& ctx, const BeamSkirtShape& shape) {
  const float beamGain = float(ctx.beamGain);
  return BeamSkirtFrameTerms{beamGain * 0.6f,
                             float(ctx.spotSigma),
                             float(ctx.beamSkirtGain) / 100.0f,
                             shape.wideSpread,
                             shape.lumaWeightedGain,
                             std::min(0.25f, beamGain * 0.15f + 0.1f),
                             BeamSkirtReach(ctx)};
}

inline scalar_form::SkirtColourOf<PhosphorMaskScalarLane> SkirtColour(const WorkPixel& p) {
  return {p.r, p.g, p.b};
}

// The skirt over the pixel from its cross (the four source samples one pixel
// around (fx, fy)), its far taps sampled now.
template <typename K>
inline void ApplyBeamSkirt(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross,
                           const BeamSkirtShape& shape) {
  using L = PhosphorMaskScalarLane;
  const BeamSkirtFrameTerms f = BeamSkirtFrameTermsOf(ctx, shape);
  if (f.reach < 1) return;
  float k, g;
  scalar_form::BeamSkirtSpreadAndGainOf<L>(f, s.R, s.G, s.B, SkirtColour(cross.l), SkirtColour(cross.r),
                                           SkirtColour(cross.u), SkirtColour(cross.d), k, g);
  scalar_form::BeamSkirtBlurOf<L>(
      f, s.R, s.G, s.B, SkirtColour(cross.l), SkirtColour(cross.r), k, g,
      [&](int32_t j, scalar_form::SkirtColourOf<L>& right, scalar_form::SkirtColourOf<L>& left) {
        right = SkirtColour(SampleSignal<K>(ctx, s, BeamSkirtTapX(s, j, true), s.fy));
        left = SkirtColour(SampleSignal<K>(ctx, s, BeamSkirtTapX(s, j, false), s.fy));
      });
}

}  // namespace kova
