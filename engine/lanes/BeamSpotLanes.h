// The lane form of the beam-spot connections' defocused spots: the five
// Gaussians of every defocused pixel of a span summed from their read taps,
// a pixel a lane, each lane giving GaussianFromTaps's bits for its pixel.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

namespace kova {

// A span's defocused spots: pixel i's spot k has its nine taps (in the order of
// GaussianTapPositions) at first[i] + 9k (kGaussianTaps · k) of the reads' channels, and its
// Gaussian weights w0[i], w1[i], w2[i]; spot k's colour of pixel i goes to
// spotR[k][i], spotG[k][i], spotB[k][i]. Every first[i] must index whole
// spots in the reads, also for pixels whose spots are not wanted.
struct DefocusedSpanSpots {
  static constexpr int32_t kSpots = 5;
  const float *reds, *greens, *blues;
  int32_t first[kPixelSpanWidth];
  float w0[kPixelSpanWidth], w1[kPixelSpanWidth], w2[kPixelSpanWidth];
  float spotR[kSpots][kPixelSpanWidth], spotG[kSpots][kPixelSpanWidth], spotB[kSpots][kPixelSpanWidth];
};

#if KOVA_HAVE_HWY
// The spots of pixels 0 .. n − 1.
void DefocusedSpotsOverSpan(DefocusedSpanSpots& spots, int32_t n);
#endif

}  // namespace kova
