// Chromatic aberration: red and blue taken straight from the source at
// positions shifted apart along the tube (more towards the edges, and with the
// dot-crawl wobble), replacing whatever the earlier stages made of them.
#pragma once
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Red is read at (fx − hx, fy − vy) and blue at (fx + hx, fy + vy).
struct ChromaticShift {
  float hx, vy;
};

// Whether the aberration shows: chromAberr > 0.0001.
inline bool ChromaticAberrationOn(const KOVARenderContext& ctx) { return float(ctx.chromAberr) > 0.0001f; }

// The frame's terms of the shifts: chromAberr, verticalCA, the curvature's
// gain (|curvature| · 0.0015 · 1.5 + 1) and the dot crawl's strength
// (dotCrawlStrength / 100), speed and frequency.
struct ChromaticShiftTerms {
  float ca, vca, curveGain, crawl, crawlSpeed, crawlFreq;
};

inline ChromaticShiftTerms ChromaticShiftTermsOf(const KOVARenderContext& ctx) {
  return ChromaticShiftTerms{float(ctx.chromAberr),
                             float(ctx.verticalCA),
                             std::fabs(float(ctx.curvature)) * 0.0015f * 1.5f + 1.0f,
                             float(ctx.dotCrawlStrength) / 100.0f,
                             float(ctx.dotCrawlSpeed),
                             float(ctx.dotCrawlFreq)};
}

// The pixel's shift with the frame's terms (the aberration on). scale
// multiplies both shifts (1 in the 8-bit kernel, 3 in the 16-bit one); the
// dot-crawl wobble is never scaled.
inline void ChromaticShiftWith(const ChromaticShiftTerms& f, const PixelState& s, float scale, ChromaticShift& shift) {
  const float g = f.curveGain * ((s.tubeX * s.tubeX + s.tubeY * s.tubeY) * 0.5f + 0.5f);
  shift.vy = std::fabs(s.tubeY) * f.vca * f.ca * g * scale;
  shift.hx = g * f.ca * scale;
  if (f.crawl > 0.0001f)
    shift.hx += std::sin((s.tBase * f.crawlSpeed * 0.2f + f.crawlFreq * s.tubeY) * kTwoPi) * f.ca * 0.15f * f.crawl;
}

// The pixel's shift; false (and nothing to do) when the aberration is off.
inline bool ChromaticShiftOf(const KOVARenderContext& ctx, const PixelState& s, float scale, ChromaticShift& shift) {
  if (!ChromaticAberrationOn(ctx)) return false;
  ChromaticShiftWith(ChromaticShiftTermsOf(ctx), s, scale, shift);
  return true;
}

template <typename K>
inline void ApplyChromaticAberration(const KOVARenderContext& ctx, PixelState& s, float scale) {
  ChromaticShift shift;
  if (!ChromaticShiftOf(ctx, s, scale, shift)) return;
  s.R = SampleSignal<K>(ctx, s, s.fx - shift.hx, s.fy - shift.vy).r;
  s.B = SampleSignal<K>(ctx, s, s.fx + shift.hx, s.fy + shift.vy).b;
}

}  // namespace kova
