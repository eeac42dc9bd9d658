// The last moves of the sample position before the beam reads the source: the
// raster pulled in by bright content (bloom), the scan velocity modulation at
// edges, the fade of every displacement towards the picture border, and the
// defocus radius of the beam. Written once for the CPU kernels; the focus-drift
// term is the caller's choice. Templated on the kernel traits for the samples.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The bloom deflection's pull k towards the picture centre: the frame's picture
// level apl × (beamGain × 0.5 + 1) × bloom/100 × 0.08 (beamGain not clamped). A
// bright picture grows as a whole, smoothly; the brightness under the beam alone
// would fold the mapping and draw every thin dark line twice.
inline float BloomDeflectionPull(const KOVARenderContext& ctx) {
  return float(ctx.apl) * ((float(ctx.beamGain) * 0.5f + 1.0f) * (float(ctx.bloom) / 100.0f * 0.08f));
}

// The bloom deflection's values for a context: whether it runs (bloom above
// 0.0001), the picture's half sizes and the pull.
struct BloomPull {
  bool on;
  float hw, hh, k;
};
inline BloomPull BloomPullOf(const KOVARenderContext& ctx) {
  BloomPull b{float(ctx.bloom) > 0.0001f, 0.0f, 0.0f, 0.0f};
  if (b.on) {
    b.hw = float(ctx.width) / 2.0f;
    b.hh = float(ctx.height) / 2.0f;
    b.k = BloomDeflectionPull(ctx);
  }
  return b;
}

// Bloom deflection with its values worked out: the position pulled towards the
// picture centre when it runs.
inline void BloomDeflectionWith(const BloomPull& b, PixelState& s) {
  if (!b.on) return;
  s.fy = s.fy - (s.fy - b.hh) * b.k;
  s.fx = s.fx - (s.fx - b.hw) * b.k;
}

// Bloom deflection, when bloom is above 0.0001: the position is pulled towards
// the picture centre by BloomDeflectionPull.
inline void BloomDeflection(const KOVARenderContext& ctx, PixelState& s) { BloomDeflectionWith(BloomPullOf(ctx), s); }

// The scan velocity modulation's amount: strength/100 × the connection's factor
// (RF 2.5, Composite 1.5, S-Video 0.5, RGB 0, else 1) clamped to 0..1; 0 when
// svmStrength is not above 0.0001.
inline float ScanVelocityAmount(const KOVARenderContext& ctx) {
  const float strength = float(ctx.svmStrength);
  if (!(strength > 0.0001f)) return 0.0f;
  float mult = 1.0f;
  switch (ctx.connType) {
    case 1: mult = 2.5f; break;
    case 2: mult = 1.5f; break;
    case 3: mult = 0.5f; break;
    case 4: mult = 0.0f; break;
    default: break;
  }
  return ClampF(strength / 100.0f * mult, 0.0f, 1.0f);
}

// The scan velocity modulation with amount sv, when sv is above 0.0001: the beam
// slows on rising brightness; the shift is at most 8 pixels, none when the
// difference is not a number.
// The shift with the source samples right at (fx + 1, fy) and left at (fx − 1, fy) given.
inline bool ScanVelocityShifts(float sv) { return sv > 0.0001f; }
// The shift from the lumas of the samples right and left of the pixel.
inline void ScanVelocityShiftByLumas(PixelState& s, float sv, float right, float left) {
  float dx = (right - left) * sv * 2.0f;
  if (std::isnan(dx)) dx = 0.0f;
  s.fx = s.fx - ClampF(dx, -8.0f, 8.0f);
}
inline void ScanVelocityShiftBy(PixelState& s, float sv, const WorkPixel& right, const WorkPixel& left) {
  ScanVelocityShiftByLumas(s, sv, L601(right.r, right.g, right.b), L601(left.r, left.g, left.b));
}
template <typename K>
inline void ScanVelocityShift(const KOVARenderContext& ctx, PixelState& s, float sv) {
  if (!ScanVelocityShifts(sv)) return;
  ScanVelocityShiftBy(s, sv, SamplePixelSource<K>(ctx, s, s.fx + 1.0f, s.fy),
                      SamplePixelSource<K>(ctx, s, s.fx - 1.0f, s.fy));
}

// Scan velocity modulation, when svmStrength is above 0.0001: the beam slows on
// rising brightness, by connection (ScanVelocityAmount).
template <typename K>
inline void ScanVelocityModulation(const KOVARenderContext& ctx, PixelState& s) {
  ScanVelocityShift<K>(ctx, s, ScanVelocityAmount(ctx));
}

// Every displacement faded towards the border: 0 at the outermost pixels (the
// pure geometry position), in full from the fade width inwards.
inline void FadeDisplacementAtBorder(PixelState& s) {
  s.fx = (s.fx - s.baseFx) * s.borderFade + s.baseFx;
  s.fy = (s.fy - s.baseFy) * s.borderFade + s.baseFy;
}

// The defocus radius's values that depend on the settings and t alone: the
// dynamic focus dynamicFocus/100 and, with `withDrift` and focusDrift/100 above
// 0.0001, the slow drift at t that adds 3·z pixels (up to 6·focusDrift/100).
struct FocusRadiusTerms {
  float dynamic;
  bool driftOn;
  float driftAdd;  // 3·z
};
inline FocusRadiusTerms FocusRadiusTermsAt(const KOVARenderContext& ctx, float t, bool withDrift) {
  const float fd = float(ctx.focusDrift) / 100.0f;
  FocusRadiusTerms terms{float(ctx.dynamicFocus) / 100.0f, withDrift && fd > 0.0001f, 0.0f};
  if (terms.driftOn) {
    const float z = ((std::sin(t * 0.17f + 1.5f) * 0.4f + std::sin(t * 0.3f) * 0.6f) * 0.5f + 0.5f) * fd * 2.0f;
    terms.driftAdd = 3.0f * z;
  }
  return terms;
}

// tubeR2 and the defocus radius with its terms worked out: dynamic focus grows
// towards the tube edge, the drift added when it is on.
inline void SetFocusRadiusWith(const FocusRadiusTerms& terms, PixelState& s) {
  s.tubeR2 = s.tubeX * s.tubeX + s.tubeY * s.tubeY;
  s.focusRadius = std::max(0.0f, terms.dynamic * (s.tubeR2 - 0.1f) * 4.0f);
  if (terms.driftOn) s.focusRadius = s.focusRadius + terms.driftAdd;
}

// tubeR2 and the defocus radius: dynamic focus grows towards the tube edge; with
// `withDrift`, a slow focus drift (t) adds up to 6·focusDrift/100 pixels.
inline void SetFocusRadius(const KOVARenderContext& ctx, PixelState& s, bool withDrift) {
  SetFocusRadiusWith(FocusRadiusTermsAt(ctx, s.t, withDrift), s);
}

}  // namespace kova
