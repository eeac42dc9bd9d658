// The encoding group's colour steps over the pixels of a span, a lane per
// pixel: the same operations in the same order as the one-float forms
// (ScanlineProfileFactorOf and TubePowerEffectsOf over EncodingScalarLane),
// with the budgeted maths' lane form. Every array holds kPixelSpanWidth
// values; the lanes past n are worked out from whatever the arrays hold there
// and stored too.
#pragma once
#include <cstddef>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

#if KOVA_HAVE_HWY
void ScanlineProfileFactorsLanes(const ScanlineProfileConsts& k, const float* row, const float* r, const float* g,
                                 const float* b, const float* halfLine, size_t n, float* factor);
void TubePowerEffectsLanes(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                           size_t n);
#endif

// factor[i] = ScanlineProfileFactorOf(k, row[i], r[i], g[i], b[i], halfLine[i]), i < n.
inline void ScanlineProfileFactorsOver(const ScanlineProfileConsts& k, const float* row, const float* r,
                                       const float* g, const float* b, const float* halfLine, size_t n,
                                       float* factor) {
#if KOVA_HAVE_HWY
  ScanlineProfileFactorsLanes(k, row, r, g, b, halfLine, n, factor);
#else
  for (size_t i = 0; i < n; ++i)
    factor[i] = ScanlineProfileFactorOf<EncodingScalarLane>(k, row[i], r[i], g[i], b[i], halfLine[i]);
#endif
}

// The tube power faults on (r, g, b)[i] at row[i] of rows, with the colour's
// Rec. 709 luma before them, i < n (ApplyTubePowerEffectsWith on each).
inline void TubePowerEffectsOver(const TubePowerTerms& p, float rows, const float* row, float* r, float* g, float* b,
                                 size_t n) {
#if KOVA_HAVE_HWY
  TubePowerEffectsLanes(p, rows, row, r, g, b, n);
#else
  for (size_t i = 0; i < n; ++i) ApplyTubePowerEffectsWith(p, row[i], rows, L709(r[i], g[i], b[i]), r + i, g + i, b + i);
#endif
}

}  // namespace kova
