// Stage group 6 of the 8-bit kernel: the centre sample, then the main colour
// from the beam spot or the composite decode.
//
// Its form over a span: the composite decode's source reads (the centre sample
// and the six taps off the centre, for every pixel of the span) gathered and
// read together, then the decode's arithmetic a pixel a lane; for the beam-spot
// connections, the 45 Gaussian taps of every defocused pixel of the span read
// together and summed a pixel a lane. Spans without the prepared view run
// StageBeamSpot on each pixel.
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/kernels/CompositeDecodeSpan.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/lanes/BeamSpotLanes.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/BeamSpot.h"

namespace kova {

void StageBeamSpot(const KOVARenderContext& ctx, PixelState& s) {
  s.centerSample = SampleSourceCovering<Kernel8>(ctx, s.fx, s.fy, s.d);
  const BeamColour c = MainPathColour<Kernel8>(ctx, s, s.fx, s.fy, CompositeLinePhase(s), &s.centerSample);
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
}

namespace {

// The beam-spot connections (connType > 2): the defocused pixels' five
// Gaussians, 45 taps each, all of the span's read together, then summed as
// StageBeamSpot sums them; the focused pixels, and all of them without the
// prepared view, as StageBeamSpot.
void BeamSpotConnectionsSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) StageBeamSpot(ctx, s[i]);
    return;
  }
  constexpr int32_t kTaps = kDefocusedSpots * kGaussianTaps;
  // Pixel i's taps from first[i] on, spot by spot; its centre sample at
  // centre[i] where it is the plain bilinear read (no reduction, as for the
  // composite span decode), else taken now.
  SpanSourceReads8<size_t(kPixelSpanWidth) * (kTaps + 1)> reads;
  size_t first[kPixelSpanWidth], centre[kPixelSpanWidth];
  bool defocused[kPixelSpanWidth], centreRead[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    defocused[i] = p.focusRadius > 0.05f;
    if (!defocused[i]) {
      StageBeamSpot(ctx, p);
      continue;
    }
    centreRead[i] = ctx.width >= 1 && p.d <= 1;
    if (centreRead[i]) centre[i] = reads.Add(p.fx, p.fy);
    else p.centerSample = SampleSourceCovering<Kernel8>(ctx, p.fx, p.fy, p.d);
    const AstigmaticOffsets h = AstigmaticOffsetsBySign(float(ctx.astigmatism) / 100.0f, p.focusRadius);
    float cx[kDefocusedSpots], cy[kDefocusedSpots];
    DefocusedSpotCentres(p.fx, p.fy, h, cx, cy);
    first[i] = reads.Count();
    for (int32_t k = 0; k < kDefocusedSpots; ++k) {
      float xs[kGaussianTaps], ys[kGaussianTaps];
      GaussianTapPositions(cx[k], cy[k], xs, ys);
      for (int32_t t = 0; t < kGaussianTaps; ++t) reads.Add(xs[t], ys[t]);
    }
  }
  if (reads.Count() == 0) return;
  reads.ReadAll(*view);
  for (int32_t i = 0; i < n; ++i)
    if (defocused[i] && centreRead[i]) s[i].centerSample = reads.Source(centre[i]);
#if KOVA_HAVE_HWY
  // The five Gaussians of every defocused pixel in lanes (the others' lanes
  // sum the first pixel's taps, and are not used).
  static_assert(DefocusedSpanSpots::kSpots == kDefocusedSpots, "five spots a pixel");
  DefocusedSpanSpots spots;
  spots.reds = reads.Reds();
  spots.greens = reads.Greens();
  spots.blues = reads.Blues();
  for (int32_t i = 0; i < n; ++i) {
    const GaussianWeights w =
        defocused[i] ? GaussianWeightsOf(DefocusedSpotSigma(s[i].focusRadius)) : GaussianWeights{{1.0f, 1.0f, 1.0f}};
    spots.first[i] = defocused[i] ? int32_t(first[i]) : 0;
    spots.w0[i] = w.w[0];
    spots.w1[i] = w.w[1];
    spots.w2[i] = w.w[2];
  }
  DefocusedSpotsOverSpan(spots, n);
  for (int32_t i = 0; i < n; ++i) {
    if (!defocused[i]) continue;
    DefocusedTaps taps;
    for (int32_t k = 0; k < kDefocusedSpots; ++k)
      DefocusedSpot(taps, k) = BeamColour{spots.spotR[k][i], spots.spotG[k][i], spots.spotB[k][i]};
    const BeamColour c = MixDefocusedTaps(taps);
    s[i].R = c.r;
    s[i].G = c.g;
    s[i].B = c.b;
  }
#else
  for (int32_t i = 0; i < n; ++i) {
    if (!defocused[i]) continue;
    PixelState& p = s[i];
    const GaussianWeights w = GaussianWeightsOf(DefocusedSpotSigma(p.focusRadius));
    DefocusedTaps taps;
    for (int32_t k = 0; k < kDefocusedSpots; ++k) {
      BeamColour& c = DefocusedSpot(taps, k);
      const size_t at = first[i] + size_t(k * kGaussianTaps);
      GaussianFromTaps(w, reads.Reds() + at, reads.Greens() + at, reads.Blues() + at, &c.r, &c.g, &c.b);
    }
    const BeamColour c = MixDefocusedTaps(taps);
    p.R = c.r;
    p.G = c.g;
    p.B = c.b;
  }
#endif
}

}  // namespace

void StageBeamSpotSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (ctx.connType > 2) {
    BeamSpotConnectionsSpan(ctx, s, n);
    return;
  }
  const SamplerView* view = CompositeSpanView<Depth8>(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) StageBeamSpot(ctx, s[i]);
    return;
  }
  CompositeSpanReads<Depth8> reads;
  CompositeTapReads tapRead;
  ReadCompositeSpan(ctx, s, n, *view, reads, tapRead);
#if KOVA_HAVE_HWY
  if (DecodeCompositeSpanInLanes<Kernel8>(ctx, s, n, reads, tapRead, CompositeSpanCentre::kSourceSample)) return;
#endif
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.centerSample = reads.Source(size_t(i));
    const BeamColour c = DecodeCompositeSpanPixel<Kernel8>(ctx, p, i, reads, tapRead, &p.centerSample);
    p.R = c.r;
    p.G = c.g;
    p.B = c.b;
  }
}

}  // namespace kova
