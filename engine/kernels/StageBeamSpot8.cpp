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
  constexpr size_t W = kPixelSpanWidth;
  // The defocused pixels, place j for pixel at[j], j < m; the places past m
  // repeat place m − 1 so that every read and sum of the 16 is of set values.
  int32_t at[kPixelSpanWidth];
  int32_t m = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (s[i].focusRadius > 0.05f) at[m++] = i;
    else StageBeamSpot(ctx, s[i]);
  }
  if (m == 0) return;
  // Spot k's centres in cx[k], cy[k], place by place.
  alignas(64) float cx[kDefocusedSpots][kPixelSpanWidth], cy[kDefocusedSpots][kPixelSpanWidth];
  bool centreRead[kPixelSpanWidth];
  DefocusedSpanSpots spots;
  const float astigmatism = float(ctx.astigmatism) / 100.0f;
  for (size_t j = 0; j < W; ++j) {
    if (j >= size_t(m)) {
      for (int32_t k = 0; k < kDefocusedSpots; ++k) cx[k][j] = cx[k][m - 1], cy[k][j] = cy[k][m - 1];
      spots.w0[j] = spots.w0[m - 1], spots.w1[j] = spots.w1[m - 1], spots.w2[j] = spots.w2[m - 1];
      continue;
    }
    const PixelState& p = s[at[j]];
    const AstigmaticOffsets h = AstigmaticOffsetsBySign(astigmatism, p.focusRadius);
    float x[kDefocusedSpots], y[kDefocusedSpots];
    DefocusedSpotCentres(p.fx, p.fy, h, x, y);
    for (int32_t k = 0; k < kDefocusedSpots; ++k) cx[k][j] = x[k], cy[k][j] = y[k];
    const GaussianWeights w = GaussianWeightsOf(DefocusedSpotSigma(p.focusRadius));
    spots.w0[j] = w.w[0];
    spots.w1[j] = w.w[1];
    spots.w2[j] = w.w[2];
  }
  // Tap t of spot k of every place in block 9k + t, then the centre samples'
  // block: the plain bilinear read (no reduction, as for the composite span
  // decode) where it is one, else taken now.
  SpanSourceReads8<W * (kTaps + 1)> reads;
  for (int32_t k = 0; k < kDefocusedSpots; ++k) {
    const size_t first = reads.AddBlock(W * kGaussianTaps);
    GaussianTapPositionsInBlocks(cx[k], cy[k], W, reads.Xs() + first, reads.Ys() + first);
  }
  const size_t centre = reads.AddBlock(W);
  for (size_t j = 0; j < W; ++j) {
    reads.Xs()[centre + j] = cx[0][j];
    reads.Ys()[centre + j] = cy[0][j];
  }
  for (int32_t j = 0; j < m; ++j) {
    PixelState& p = s[at[j]];
    centreRead[j] = ctx.width >= 1 && p.d <= 1;
    if (!centreRead[j]) p.centerSample = SampleSourceCovering<Kernel8>(ctx, p.fx, p.fy, p.d);
  }
  reads.ReadAll(*view);
  for (int32_t j = 0; j < m; ++j)
    if (centreRead[j]) s[at[j]].centerSample = reads.Source(centre + size_t(j));
  spots.reds = reads.Reds();
  spots.greens = reads.Greens();
  spots.blues = reads.Blues();
#if KOVA_HAVE_HWY
  static_assert(DefocusedSpanSpots::kSpots == kDefocusedSpots, "five spots a pixel");
  DefocusedSpotsOverSpan(spots, m);
#else
  for (int32_t j = 0; j < m; ++j) {
    const GaussianWeights w{{spots.w0[j], spots.w1[j], spots.w2[j]}};
    for (int32_t k = 0; k < kDefocusedSpots; ++k) {
      float tr[kGaussianTaps], tg[kGaussianTaps], tb[kGaussianTaps];
      for (int32_t t = 0; t < kGaussianTaps; ++t) {
        const size_t tap = size_t(k * kGaussianTaps + t) * W + size_t(j);
        tr[t] = spots.reds[tap], tg[t] = spots.greens[tap], tb[t] = spots.blues[tap];
      }
      GaussianFromTaps(w, tr, tg, tb, &spots.spotR[k][j], &spots.spotG[k][j], &spots.spotB[k][j]);
    }
  }
#endif
  for (int32_t j = 0; j < m; ++j) {
    DefocusedTaps taps;
    for (int32_t k = 0; k < kDefocusedSpots; ++k)
      DefocusedSpot(taps, k) = BeamColour{spots.spotR[k][j], spots.spotG[k][j], spots.spotB[k][j]};
    const BeamColour c = MixDefocusedTaps(taps);
    PixelState& p = s[at[j]];
    p.R = c.r;
    p.G = c.g;
    p.B = c.b;
  }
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
