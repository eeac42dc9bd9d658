// The lane form of the beam-spot connections' defocused spots: the positions
// of the five Gaussians' taps of every defocused pixel of a span, and the
// Gaussians summed from their read taps and mixed, a pixel a lane, each lane
// giving the bits of DefocusedSpotTaps and MixDefocusedTaps for its pixel.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

namespace kova {

// A span's defocused spots, a pixel a place j < stride (DefocusedSpanStride;
// the places past the pixels wanted repeat one of them, so that every read
// and sum is of set values).
// Place j sits at (x[j], y[j]) with its focus radius; hxPerRadius and
// hyPerRadius are the frame's astigmatic factors (AstigmaticFactorsBySign),
// w1[j] and w2[j] its Gaussians' weights of the taps one and two steps off
// their centre (the centre's is 1). Read block 9k + t holds tap t of spot k
// of every place (place j at (9k + t) · stride + j, the spots in the order of
// DefocusedSpotCentres, the taps in that of GaussianTapPositions), block 45
// the places' own positions. The mixed colour of place j goes to r[j], g[j],
// b[j].
struct DefocusedSpanSpots {
  static constexpr int32_t kSpots = 5;
  static constexpr int32_t kTapsPerSpot = 9;
  static constexpr int32_t kReadBlocks = kSpots * kTapsPerSpot + 1;
  size_t stride = 0;
  float hxPerRadius = 0.0f, hyPerRadius = 0.0f;
  alignas(64) float x[kPixelSpanWidth], y[kPixelSpanWidth], focusRadius[kPixelSpanWidth];
  alignas(64) float w1[kPixelSpanWidth], w2[kPixelSpanWidth];
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
};

#if KOVA_HAVE_HWY
// The stride of m places: m rounded up to whole vectors of the widest target
// (16 lanes on x86), at most kPixelSpanWidth.
size_t DefocusedSpanStride(int32_t m);
// The kReadBlocks × stride read positions of the places into xs and ys.
void DefocusedSpotPositionsOverSpan(const DefocusedSpanSpots& spots, float* xs, float* ys);
// The places' mixed colours from the reads' channels at those positions.
void DefocusedSpotsOverSpan(DefocusedSpanSpots& spots, const float* reds, const float* greens, const float* blues);
// Gaussians of sigma 0.5 or more at places j < stride (DefocusedSpanStride):
// each from its nine read taps, tap t of place j at t · stride + j of the
// reads' channels, with the weights 1, w1[j], w2[j] (SpotGaussianWeights);
// the colours into r, g, b (stride values each), as GaussianFromTaps gives them.
void GaussianSpotsOverSpan(const float* w1, const float* w2, size_t stride, const float* reds, const float* greens,
                           const float* blues, float* r, float* g, float* b);
#endif

}  // namespace kova
