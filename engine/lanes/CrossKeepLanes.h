// The source crosses a span's pixels keep (crossL, crossR, crossU, crossD with
// crossX, crossY and crossTaken, engine/stages/NeighbourSamples.h), stored
// from a span's arrays four pixels at a time: the samples' channels regrouped
// in registers, each side of a pixel written as one block of four floats.
// Without Highway, or on one-lane targets, pixel by pixel (the same values).
#pragma once
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"

namespace kova {

#if KOVA_HAVE_HWY
void KeepCrossBlocksLanes(const float* r, const float* g, const float* b, PixelState* s, int32_t n);
#endif

// Pixel i of the span keeps the cross whose sides' channels stand in r, g and
// b, each four blocks of kPixelSpanWidth (left, right, above, below: pixel i's
// side k at k · kPixelSpanWidth + i), alpha 0, as taken at its (fx, fy):
// KeepCross(s[i], {sides}, s[i].fx, s[i].fy).
inline void KeepCrossBlocksAt(const float* r, const float* g, const float* b, PixelState* s, int32_t i) {
  constexpr int32_t W = kPixelSpanWidth;
  WorkPixel* sides[4] = {&s[i].crossL, &s[i].crossR, &s[i].crossU, &s[i].crossD};
  for (int32_t k = 0; k < 4; ++k) *sides[k] = WorkPixel{0.0f, r[k * W + i], g[k * W + i], b[k * W + i]};
  s[i].crossX = s[i].fx;
  s[i].crossY = s[i].fy;
  s[i].crossTaken = true;
}

// KeepCrossBlocksAt on every pixel i < n.
inline void KeepCrossBlocksOver(const float* r, const float* g, const float* b, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  KeepCrossBlocksLanes(r, g, b, s, n);
#else
  for (int32_t i = 0; i < n; ++i) KeepCrossBlocksAt(r, g, b, s, i);
#endif
}

}  // namespace kova
