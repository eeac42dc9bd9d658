// Stage group 6 of the 8-bit kernel: the centre sample, then the main colour
// from the beam spot or the composite decode.
//
// Its form over a span: the composite decode's source reads (the centre sample
// and the six taps off the centre, for every pixel of the span) gathered and
// read together, then the decode's arithmetic a pixel a lane; for the beam-spot
// connections, each defocused pixel's 45 Gaussian taps read together. Spans
// without the prepared view run StageBeamSpot on each pixel.
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/kernels/SpanSourceReads8.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/BeamSpot.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/CompositeDecodeLanes.h"
#endif

namespace kova {

void StageBeamSpot(const KOVARenderContext& ctx, PixelState& s) {
  s.centerSample = SampleSourceCovering<Kernel8>(ctx, s.fx, s.fy, s.d);
  const BeamColour c = MainPathColour<Kernel8>(ctx, s, s.fx, s.fy, CompositeLinePhase(s), &s.centerSample);
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
}

namespace {

constexpr int32_t kDecodeTaps = kCompositeTaps;
constexpr int32_t kCentreTap = kCompositeCentreTap;

// The span can decode from gathered reads: the bilinear centre sample (no
// reduction), a source at least a pixel wide and the view.
const SamplerView* BeamSpotSpanView(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  if (ctx.width < 1) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (s[i].d > 1) return nullptr;
  return SpanSourceView8(ctx, s, n);
}

using BeamSpotReads = SpanSourceReads8<kPixelSpanWidth * kDecodeTaps>;
using TapReads = size_t[kDecodeTaps][kPixelSpanWidth];

#if KOVA_HAVE_HWY
// The decode of the span's pixels with its arithmetic in lanes, from the reads
// (the centre of pixel i at i, tap j at tapRead[j][i]): each tap's colour as
// CompositeColourReading fetches it and each pixel's carrier phase, then
// DecodeCompositeSpan. False (nothing written) where the pixels do not share
// one carrier or its centre tap is off the centre.
bool DecodeSpanInLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const BeamSpotReads& reads,
                       const TapReads& tapRead) {
  const bool pal = s[0].fieldRate == 50.0f;
  for (int32_t i = 1; i < n; ++i)
    if ((s[i].fieldRate == 50.0f) != pal) return false;
  const CompositeCarrier k = ContextCarrier(ctx, ctx.width, pal);
  if (k.offset[kCentreTap] != 0.0f) return false;
  alignas(64) CompositeSpanTaps taps;
  for (int32_t j = 0; j < kDecodeTaps; ++j) taps.weight[j] = k.weight[j];
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.centerSample = reads.Source(size_t(i));
    const float x = p.fx;
    for (int32_t j = 0; j < kDecodeTaps; ++j) {
      const float xs = x + k.offset[j];
      WorkPixel c;
      if (std::bit_cast<uint32_t>(xs) == std::bit_cast<uint32_t>(x)) c = p.centerSample;
      else if (j != kCentreTap) c = reads.Signal(p, tapRead[j][i]);
      else c = SampleSignal<Kernel8>(ctx, p, xs, p.fy);
      taps.r[j][i] = c.r;
      taps.g[j][i] = c.g;
      taps.b[j][i] = c.b;
    }
    // The centre is the centre tap's sample.
    taps.r0[i] = taps.r[kCentreTap][i];
    taps.g0[i] = taps.g[kCentreTap][i];
    taps.b0[i] = taps.b[kCentreTap][i];
    taps.phase[i] = CompositePhaseAt(k, x, CompositeLinePhase(p));
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i) {  // lanes past the span: any finite values
    for (int32_t j = 0; j < kDecodeTaps; ++j) taps.r[j][i] = taps.g[j][i] = taps.b[j][i] = 0.0f;
    taps.r0[i] = taps.g0[i] = taps.b0[i] = taps.phase[i] = 0.0f;
  }
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  DecodeCompositeSpan(taps, size_t(n), r, g, b);
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = r[i];
    s[i].G = g[i];
    s[i].B = b[i];
  }
  return true;
}
#endif

// The beam-spot connections (connType > 2): each defocused pixel's five
// Gaussians, 45 taps, read together, then summed as StageBeamSpot sums them; the
// focused pixels, and all of them without the prepared view, as StageBeamSpot.
void BeamSpotConnectionsSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  constexpr int32_t kTaps = kDefocusedSpots * kGaussianTaps;
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (!view || !(p.focusRadius > 0.05f)) {
      StageBeamSpot(ctx, p);
      continue;
    }
    p.centerSample = SampleSourceCovering<Kernel8>(ctx, p.fx, p.fy, p.d);
    const AstigmaticOffsets h = AstigmaticOffsetsBySign(float(ctx.astigmatism) / 100.0f, p.focusRadius);
    float cx[kDefocusedSpots], cy[kDefocusedSpots];
    DefocusedSpotCentres(p.fx, p.fy, h, cx, cy);
    SpanSourceReads8<kTaps> reads;
    for (int32_t k = 0; k < kDefocusedSpots; ++k) {
      float xs[kGaussianTaps], ys[kGaussianTaps];
      GaussianTapPositions(cx[k], cy[k], xs, ys);
      for (int32_t t = 0; t < kGaussianTaps; ++t) reads.Add(xs[t], ys[t]);
    }
    reads.ReadAll(*view);
    const GaussianWeights w = GaussianWeightsOf(DefocusedSpotSigma(p.focusRadius));
    DefocusedTaps taps;
    for (int32_t k = 0; k < kDefocusedSpots; ++k) {
      BeamColour& c = DefocusedSpot(taps, k);
      const int32_t first = k * kGaussianTaps;
      GaussianFromTaps(w, reads.Reds() + first, reads.Greens() + first, reads.Blues() + first, &c.r, &c.g, &c.b);
    }
    const BeamColour c = MixDefocusedTaps(taps);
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
  const SamplerView* view = BeamSpotSpanView(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) StageBeamSpot(ctx, s[i]);
    return;
  }
  // Read indices: the centre of pixel i at i, tap j of pixel i at tapRead[j][i]
  // (the centre tap reads nothing here: it is the centre sample).
  BeamSpotReads reads;
  for (int32_t i = 0; i < n; ++i) reads.Add(s[i].fx, s[i].fy);
  TapReads tapRead;
  for (int32_t i = 0; i < n; ++i) {
    const CompositeCarrier& k = ContextCarrier(ctx, ctx.width, s[i].fieldRate == 50.0f);
    for (int32_t j = 0; j < kDecodeTaps; ++j)
      if (j != kCentreTap) tapRead[j][i] = reads.Add(s[i].fx + k.offset[j], s[i].fy);
  }
  reads.ReadAll(*view);

#if KOVA_HAVE_HWY
  if (DecodeSpanInLanes(ctx, s, n, reads, tapRead)) return;
#endif
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.centerSample = reads.Source(size_t(i));
    auto read = [&](int32_t j, float sx, float sy) {
      if (j < kDecodeTaps && j != kCentreTap) return reads.Signal(p, tapRead[j][i]);
      return SampleSignal<Kernel8>(ctx, p, sx, sy);
    };
    const BeamColour c = CompositeColourReading(ctx, p, p.fx, p.fy, CompositeLinePhase(p), &p.centerSample, read);
    p.R = c.r;
    p.G = c.g;
    p.B = c.b;
  }
}

}  // namespace kova
