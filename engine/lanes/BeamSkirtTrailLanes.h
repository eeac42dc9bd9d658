// The lane forms of the skirt-and-trail group's span form: the positions of a
// ring of taps around every pixel of a span, the beam skirt and the
// diffusion's mix, each lane doing what the one-pixel form does for its pixel.
// Without Highway the span form runs the plain loops below and the one-float
// forms.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelState.h"
#include "engine/stages/BeamSkirtTerms.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/RfColourTerms.h"

namespace kova {

// Tap k (k < taps) of pixels i0 .. n − 1 at xs[k·n + i] = fx[i] + dx[k],
// ys[k·n + i] = fy[i] + dy[k].
inline void SpanTapPositionsFrom(size_t i0, const float* fx, const float* fy, size_t n, const float* dx,
                                 const float* dy, size_t taps, float* xs, float* ys) {
  for (size_t k = 0; k < taps; ++k)
    for (size_t i = i0; i < n; ++i) {
      xs[k * n + i] = fx[i] + dx[k];
      ys[k * n + i] = fy[i] + dy[k];
    }
}

// sum[i] = 0 + v[i] + v[n + i] + ... + v[(taps − 1)·n + i], added in that
// order, for pixels i0 .. n − 1.
inline void SumSpanTapRowsFrom(size_t i0, const float* v, size_t n, size_t taps, float* sum) {
  for (size_t i = i0; i < n; ++i) {
    float s = 0.0f;
    for (size_t k = 0; k < taps; ++k) s += v[k * n + i];
    sum[i] = s;
  }
}

#if KOVA_HAVE_HWY
// The beam skirt over s[0 .. n − 1] (f.reach 1 or more) in lanes, each
// pixel's cross its kept one (crossL .. crossD), the far taps' channels tap by
// tap: right tap j of pixel i at far[2(j − 2)·n + i], left at
// far[(2(j − 2) + 1)·n + i] (far: farR, farG, farB). Every pixel as
// ApplyBeamSkirt leaves it.
void BeamSkirtOverSpan(const BeamSkirtFrameTerms& f, PixelState* s, int32_t n, const float* farR, const float* farG,
                       const float* farB);

// The diffusion's rings mixed into s[0 .. n − 1] in lanes, their channels
// tap by tap (tap k of pixel i at reds[k·n + i], greens, blues), each summed
// from 0 in tap order: every pixel as MixDiffusion leaves it.
void MixDiffusionOverSpan(PixelState* s, int32_t n, float df, const float* reds, const float* greens,
                          const float* blues, size_t taps);

// What SkirtDiffusionDefocusOverSpan runs: the skirt (unless skirt is null)
// with its far taps laid out as BeamSkirtOverSpan takes them, the diffusion's
// mix (unless ringR is null) with its rings as MixDiffusionOverSpan takes them,
// and the radial defocus; with edgeGradient, each pixel's edgeGrad set to
// NeighbourEdgeGradient of its kept cross (else left). With greenOnly, for a
// caller that takes red and blue afresh afterwards, the diffusion mixes green
// alone: the red and blue it would give are left unworked (their values then
// any). With between (and the skirt), the skirt runs over the span first,
// then between(betweenArg, s, n) on the states' colour (a step that changes
// nothing but R, G and B), then the rest: the crosses taken once for both.
struct SkirtDiffusionDefocus {
  const BeamSkirtFrameTerms* skirt;
  const float *farR, *farG, *farB;
  float df;
  const float *ringR, *ringG, *ringB;
  size_t taps;
  float defocusGain;
  bool edgeGradient;
  bool greenOnly;
  void (*between)(const void* betweenArg, PixelState* s, int32_t n);
  const void* betweenArg;
};

// The beam skirt, the diffusion's mix and the radial defocus over s[0 .. n − 1]
// in one pass of lanes: every pixel as BeamSkirtOverSpan, MixDiffusionOverSpan
// and ApplyRadialDefocus (with its kept cross) run in turn leave it (and its edgeGrad, when
// asked, as NeighbourEdgeGradient gives it with nL .. nD its kept cross).
void SkirtDiffusionDefocusOverSpan(const SkirtDiffusionDefocus& t, PixelState* s, int32_t n);

// The RF colour over s[0 .. n − 1] in lanes (time: t, or tBase when
// byBaseTime): every pixel's colour as PushRfColour of RfColourPushOf's
// one-float push leaves it.
void RfColourOverSpan(const RfColourTerms& f, PixelState* s, int32_t n, bool byBaseTime);

// SpanTapPositionsFrom for every pixel, a vector of pixels at a time.
void SpanTapPositions(const float* fx, const float* fy, size_t n, const float* dx, const float* dy, size_t taps,
                      float* xs, float* ys);
#else
inline void SpanTapPositions(const float* fx, const float* fy, size_t n, const float* dx, const float* dy, size_t taps,
                             float* xs, float* ys) {
  SpanTapPositionsFrom(0, fx, fy, n, dx, dy, taps, xs, ys);
}
#endif

}  // namespace kova
