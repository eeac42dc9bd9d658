// The lane form of the beam-spot connections' defocused spots: the five
// Gaussians of every defocused pixel of a span summed from their read taps,
// a pixel a lane, each lane giving GaussianFromTaps's bits for its pixel.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

namespace kova {

// A span's defocused spots, a pixel a place j < kPixelSpanWidth: spot k of
// place j has its nine taps (in the order of GaussianTapPositions) in tap
// blocks, tap t at (9k + t) · kPixelSpanWidth + j of the reads' channels, and
// its Gaussian weights w0[j], w1[j], w2[j]; its colour goes to spotR[k][j],
// spotG[k][j], spotB[k][j]. Every place of the 16 holds defined reads and
// weights (the places past the pixels wanted repeat one of them).
struct DefocusedSpanSpots {
  static constexpr int32_t kSpots = 5;
  const float *reds, *greens, *blues;
  alignas(64) float w0[kPixelSpanWidth];
  alignas(64) float w1[kPixelSpanWidth];
  alignas(64) float w2[kPixelSpanWidth];
  float spotR[kSpots][kPixelSpanWidth], spotG[kSpots][kPixelSpanWidth], spotB[kSpots][kPixelSpanWidth];
};

#if KOVA_HAVE_HWY
// The spots of places 0 .. n − 1.
void DefocusedSpotsOverSpan(DefocusedSpanSpots& spots, int32_t n);
#endif

}  // namespace kova
