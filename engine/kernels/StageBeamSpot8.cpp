// Stage group 6 of the 8-bit kernel: the centre sample, then the main colour
// from the beam spot or the composite decode.
//
// Its form over a span: the composite decode's source reads (the centre sample
// and the six taps off the centre, for every pixel of the span) gathered and
// read together, then the decode's arithmetic a pixel a lane; for the beam-spot
// connections, the 45 Gaussian taps of every defocused pixel of the span read
// together (its centre sample the first spot's middle tap) and summed a pixel
// a lane, and the focused pixels' centres and Gaussian taps read together (the
// middle tap the centre). Spans without the prepared view run StageBeamSpot on
// each pixel.
#include <algorithm>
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

#if KOVA_HAVE_HWY
// The reads of a span's defocused spots (DefocusedSpanSpots' blocks), every
// position written before the reads.
struct DefocusedSpanReads {
  static constexpr size_t kCapacity = size_t(DefocusedSpanSpots::kReadBlocks) * kPixelSpanWidth;
  alignas(64) float xs[kCapacity], ys[kCapacity];
  alignas(64) float a[kCapacity], r[kCapacity], g[kCapacity], b[kCapacity];
};

// A Gaussian's middle tap, (i + 1)·3 + (j + 1) with i = j = 0, lies at
// (0 + x, 0 + y): the spot's centre bit for bit unless x or y is -0.
constexpr size_t kGaussianMiddleTap = 4;
bool SamePositionBits(float x, float y, float atX, float atY) {
  return std::bit_cast<uint32_t>(x) == std::bit_cast<uint32_t>(atX) &&
         std::bit_cast<uint32_t>(y) == std::bit_cast<uint32_t>(atY);
}

// The reads of a span's focused spots: the centres, then the nine taps of the
// spots drawn as Gaussians.
struct FocusedSpanReads {
  static constexpr size_t kCapacity = size_t(kGaussianTaps) * kPixelSpanWidth;
  alignas(64) float xs[kCapacity], ys[kCapacity];
  alignas(64) float a[kCapacity], r[kCapacity], g[kCapacity], b[kCapacity];
};

// The focused spots of pixels s[at[j]], j < f, without reduction and with a
// source at least a pixel wide, as StageBeamSpot draws them: each centre the
// bilinear read, the spot's sigma from it; the spots of sigma 0.5 or more
// their nine Gaussian taps read together (the middle one the centre read),
// the smaller ones sampled alone;
// then the gain shaping.
void FocusedSpotsSpan(const KOVARenderContext& ctx, const SamplerView& view, PixelState* s, const int32_t* at,
                      int32_t f) {
  FocusedSpanReads reads;
  // The places past f repeat place f − 1 (whole vectors of set positions).
  const size_t centres = DefocusedSpanStride(f);
  for (size_t j = 0; j < centres; ++j) {
    const PixelState& p = s[at[std::min(j, size_t(f - 1))]];
    reads.xs[j] = p.fx;
    reads.ys[j] = p.fy;
  }
  ReadViewUnits8(view, reads.xs, reads.ys, centres, reads.a, reads.r, reads.g, reads.b);
  int32_t wide[kPixelSpanWidth];
  alignas(64) float w1[kPixelSpanWidth], w2[kPixelSpanWidth], cx[kPixelSpanWidth], cy[kPixelSpanWidth];
  int32_t m = 0;
  for (int32_t j = 0; j < f; ++j) {
    PixelState& p = s[at[j]];
    p.centerSample = WorkPixel{reads.a[j], reads.r[j], reads.g[j], reads.b[j]};
    const float sigma = FocusedSpotSigma(ctx, p.centerSample, p.spotGain);
    if (sigma < 0.5f) {
      const BeamColour c = ShapeSpotGain(SpotGaussian<Kernel8>(ctx, p.fx, p.fy, sigma, p.d), p.spotGain);
      p.R = c.r;
      p.G = c.g;
      p.B = c.b;
      continue;
    }
    wide[m] = at[j];
    const GaussianWeights w = SpotGaussianWeights(sigma);
    w1[m] = w.w[1];
    w2[m] = w.w[2];
    cx[m] = p.fx;
    cy[m] = p.fy;
    ++m;
  }
  if (m == 0) return;
  const size_t stride = DefocusedSpanStride(m);
  for (size_t j = size_t(m); j < stride; ++j)
    cx[j] = cx[m - 1], cy[j] = cy[m - 1], w1[j] = w1[m - 1], w2[j] = w2[m - 1];
  GaussianTapPositionsInBlocks(cx, cy, stride, reads.xs, reads.ys);
  // The taps' colour only (the spot never uses their alpha). The middle tap
  // (block 4) lies at (0 + x, 0 + y): the centre's own position, bit for bit
  // unless x or y is -0; where every place's is, the centres give its block
  // and the other eight blocks are read.
  const size_t middle = kGaussianMiddleTap * stride, afterMiddle = middle + stride;
  bool middleIsCentre = true;
  for (size_t j = 0; j < stride; ++j)
    middleIsCentre = middleIsCentre && SamePositionBits(reads.xs[middle + j], reads.ys[middle + j], cx[j], cy[j]);
  if (middleIsCentre) {
    ReadViewUnits8(view, reads.xs, reads.ys, middle, nullptr, reads.r, reads.g, reads.b);
    ReadViewUnits8(view, reads.xs + afterMiddle, reads.ys + afterMiddle, size_t(kGaussianTaps) * stride - afterMiddle,
                   nullptr, reads.r + afterMiddle, reads.g + afterMiddle, reads.b + afterMiddle);
    for (size_t j = 0; j < stride; ++j) {  // the places past m repeat place m − 1
      const WorkPixel& c = s[wide[std::min(j, size_t(m - 1))]].centerSample;
      reads.r[middle + j] = c.r;
      reads.g[middle + j] = c.g;
      reads.b[middle + j] = c.b;
    }
  } else {
    ReadViewUnits8(view, reads.xs, reads.ys, size_t(kGaussianTaps) * stride, nullptr, reads.r, reads.g, reads.b);
  }
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  GaussianSpotsOverSpan(w1, w2, stride, reads.r, reads.g, reads.b, r, g, b);
  for (int32_t j = 0; j < m; ++j) {
    PixelState& p = s[wide[j]];
    const BeamColour c = ShapeSpotGain(BeamColour{r[j], g[j], b[j]}, p.spotGain);
    p.R = c.r;
    p.G = c.g;
    p.B = c.b;
  }
}

// The beam-spot connections (connType > 2): the defocused pixels' five
// Gaussians, 45 taps each, all of the span's placed and read together, then
// summed and mixed as StageBeamSpot does a pixel a lane; the focused pixels,
// and all of them without the prepared view, as StageBeamSpot.
void BeamSpotConnectionsSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) StageBeamSpot(ctx, s[i]);
    return;
  }
  static_assert(DefocusedSpanSpots::kSpots == kDefocusedSpots, "five spots a pixel");
  // The defocused pixels, place j for pixel at[j], j < m; the focused ones
  // whose centre is the bilinear read in focused[].
  int32_t at[kPixelSpanWidth], focused[kPixelSpanWidth];
  int32_t m = 0, f = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (s[i].focusRadius > 0.05f) at[m++] = i;
    else if (ctx.width >= 1 && s[i].d <= 1) focused[f++] = i;
    else StageBeamSpot(ctx, s[i]);
  }
  if (f > 0) FocusedSpotsSpan(ctx, *view, s, focused, f);
  if (m == 0) return;
  DefocusedSpanSpots spots;
  spots.stride = DefocusedSpanStride(m);
  const AstigmaticOffsets k = AstigmaticFactorsBySign(float(ctx.astigmatism) / 100.0f);
  spots.hxPerRadius = k.hx;
  spots.hyPerRadius = k.hy;
  for (size_t j = 0; j < spots.stride; ++j) {
    const PixelState& p = s[at[std::min(j, size_t(m - 1))]];  // the places past m repeat place m − 1
    spots.x[j] = p.fx;
    spots.y[j] = p.fy;
    spots.focusRadius[j] = p.focusRadius;
    if (j >= size_t(m)) {
      spots.w1[j] = spots.w1[m - 1];
      spots.w2[j] = spots.w2[m - 1];
      continue;
    }
    const GaussianWeights w = DefocusedSpotWeights(p.focusRadius);
    spots.w1[j] = w.w[1];
    spots.w2[j] = w.w[2];
  }
  // Tap t of spot k of every place in block 9k + t. The first spot's middle
  // tap (block 4) lies at (0 + x, 0 + y): the place's own position, bit for
  // bit unless x or y is -0. Its block, read whole, gives the centre samples:
  // the plain bilinear read (no reduction, as for the composite span decode)
  // where the centre is one and the position's bits are the place's, else
  // the centre taken now. (The positions' last block, the centres, goes unread.)
  DefocusedSpanReads reads;
  DefocusedSpotPositionsOverSpan(spots, reads.xs, reads.ys);
  static_assert(kGaussianMiddleTap < size_t(DefocusedSpanSpots::kTapsPerSpot), "a tap of the first spot");
  const size_t middle = kGaussianMiddleTap * spots.stride, afterMiddle = middle + spots.stride;
  const size_t taps = size_t(DefocusedSpanSpots::kSpots * DefocusedSpanSpots::kTapsPerSpot) * spots.stride;
  // The spots' other taps colour only (the spots never use their alpha).
  ReadViewUnits8(*view, reads.xs, reads.ys, middle, nullptr, reads.r, reads.g, reads.b);
  ReadViewUnits8(*view, reads.xs + middle, reads.ys + middle, spots.stride, reads.a + middle, reads.r + middle,
                 reads.g + middle, reads.b + middle);
  ReadViewUnits8(*view, reads.xs + afterMiddle, reads.ys + afterMiddle, taps - afterMiddle, nullptr,
                 reads.r + afterMiddle, reads.g + afterMiddle, reads.b + afterMiddle);
  DefocusedSpotsOverSpan(spots, reads.r, reads.g, reads.b);
  const bool centreRead = ctx.width >= 1;
  for (int32_t j = 0; j < m; ++j) {
    PixelState& p = s[at[j]];
    const size_t c = middle + size_t(j);
    if (centreRead && p.d <= 1 && SamePositionBits(reads.xs[c], reads.ys[c], p.fx, p.fy))
      p.centerSample = WorkPixel{reads.a[c], reads.r[c], reads.g[c], reads.b[c]};
    else
      p.centerSample = SampleSourceCovering<Kernel8>(ctx, p.fx, p.fy, p.d);
    p.R = spots.r[j];
    p.G = spots.g[j];
    p.B = spots.b[j];
  }
}
#endif

}  // namespace

void StageBeamSpotSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (ctx.connType > 2) {
#if KOVA_HAVE_HWY
    BeamSpotConnectionsSpan(ctx, s, n);
#else
    for (int32_t i = 0; i < n; ++i) StageBeamSpot(ctx, s[i]);
#endif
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
