// The signal path's stages over the pixels of a span, for the kernels whose
// source has a prepared view (8-bit and 16-bit): the source reads of the chroma
// smear, the ringing, the curvature fringe and (where the kernel has it) the
// edge brightness, for every pixel of the span, gathered and read together
// (none of their positions depends on the colour); the composite phase jitter's
// angle, its cosine and sine worked out once for the pixels of one line and
// time; then the ghost runs on each pixel and the stages' colour arithmetic
// a pixel a lane (SignalPathSpanInLanes), or, in a span that holds columns of
// the left-edge tint, each pixel runs the ghost and the stages in order from
// those. Every pixel ends as the kernel's one-pixel form leaves it.
#pragma once
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/SignalPath.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/SignalPathLanes.h"
#endif

namespace kova {

// The span forms here are static: each kernel's file gets its own copy, which
// the compiler inlines as it would the file's own functions.

// The reads of one pixel: smear left and right, the four ringing taps, the
// fringe's red and blue places, the edge brightness's left and right. Read k
// of the span's pixel i sits at k × kPixelSpanWidth + i; the places past the
// span repeat its last pixel's, so whole vectors of them are read.
inline constexpr int32_t kSignalPathReads = 10;
inline constexpr size_t kSignalPathSmearL = 0, kSignalPathSmearR = 1, kSignalPathRing = 2;

// The signal path on s[0 .. n - 1]: ghost(ctx, p) the kernel's ghost, then the
// smear, ringing, phase jitter (composite connections), left-edge tint, fringe
// and, when withEdgeBrightness, the source edge brightness. Spans without the
// prepared view, and a pixel alone, run onePixel(ctx, p) on each pixel.
template <typename K, typename Ghost, typename OnePixel>
static void SignalPathOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, Ghost ghost,
                        bool withEdgeBrightness, OnePixel onePixel) {
  const SamplerView* view = n > 1 ? SpanSourceView<typename K::Depth>(ctx, s, n) : nullptr;
  if (!view) {
    for (int32_t i = 0; i < n; ++i) onePixel(ctx, s[i]);
    return;
  }
  constexpr size_t W = size_t(kPixelSpanWidth);
  const float smearOff = ChromaSmearOffset(ctx.connType);
  const float fringeStrength = CurvatureFringeStrength(ctx);
  const bool edgeOn = withEdgeBrightness && SourceEdgeBrightnessOn(ctx);
  SpanSourceReads<typename K::Depth, W * kSignalPathReads> reads;
  auto last = [&](size_t i) -> const PixelState& { return s[i < size_t(n) ? i : size_t(n) - 1]; };
  for (size_t i = 0; i < W; ++i) reads.Add(last(i).fx - smearOff, last(i).fy);
  for (size_t i = 0; i < W; ++i) reads.Add(last(i).fx + smearOff, last(i).fy);
  for (int32_t j = 0; j < 4; ++j)
    for (size_t i = 0; i < W; ++i) reads.Add(last(i).fx + kRingingTapOffsets[j], last(i).fy);
  // The fringe's places where it reaches (the others read the pixel's own place).
  alignas(64) float fringeOn[kPixelSpanWidth] = {}, fringeA[kPixelSpanWidth] = {};
  float fringeX[2][kPixelSpanWidth], fringeY[2][kPixelSpanWidth];
  bool fringe = false;
  for (int32_t i = 0; i < n; ++i) {
    const PixelState& p = s[i];
    fringeX[0][i] = fringeX[1][i] = p.fx;
    fringeY[0][i] = fringeY[1][i] = p.fy;
    if (!CurvatureFringeReaches(fringeStrength, p)) continue;
    const CurvatureFringePlace place = CurvatureFringePlaceOf(ctx, p, fringeStrength);
    fringe = true;
    fringeOn[i] = 1.0f;
    fringeA[i] = place.a;
    fringeX[0][i] = place.rx;
    fringeY[0][i] = place.ry;
    fringeX[1][i] = place.bx;
    fringeY[1][i] = place.by;
  }
  const size_t fringeAt = reads.Count() / W;
  if (fringe)
    for (size_t k = 0; k < 2; ++k)
      for (size_t i = 0; i < W; ++i) {
        const size_t at = i < size_t(n) ? i : size_t(n) - 1;
        reads.Add(fringeX[k][at], fringeY[k][at]);
      }
  const size_t edgeAt = reads.Count() / W;
  if (edgeOn) {
    for (size_t i = 0; i < W; ++i) reads.Add(last(i).fx - 1.5f, last(i).fy);
    for (size_t i = 0; i < W; ++i) reads.Add(last(i).fx + 2.0f, last(i).fy);
  }
  reads.ReadAll(*view);
  auto signal = [&](int32_t i, size_t k) { return reads.Signal(s[i], k * W + size_t(i)); };

  // The jitter's turn, kept for the pixels of the line and time it was worked out for.
  const bool jitterOn = ctx.connType <= 2;
  int32_t jitterPy = 0;
  uint32_t jitterT = 0;
  float jitterCos = 0.0f, jitterSin = 0.0f;
  bool jitterKept = false;
  auto keepJitterTurn = [&](const PixelState& p) {
    if (jitterKept && p.py == jitterPy && std::bit_cast<uint32_t>(p.t) == jitterT) return;
    CompositePhaseJitterTurn<K>(ctx, p, jitterCos, jitterSin);
    jitterPy = p.py;
    jitterT = std::bit_cast<uint32_t>(p.t);
    jitterKept = true;
  };

#if KOVA_HAVE_HWY
  // The tint reaches the span's first columns only (its place grows with the
  // column), and the blue screen's reads go the scalar way.
  bool scalar = LeftEdgeTintReaches(ctx, s[0]);
  for (int32_t i = 0; i < n && !scalar; ++i) scalar = s[i].blueWeight > 0.0f;
  if (!scalar) {
    SignalPathSpanValues v{};
    v.red = reads.Reds();
    v.green = reads.Greens();
    v.blue = reads.Blues();
    v.fringeAt = fringeAt;
    v.edgeAt = edgeAt;
    v.fringeOn = fringeOn;
    v.fringeA = fringeA;
    v.smearMix = ChromaSmearMix(ctx.connType);
    v.ringStrength = RingingStrength(ctx.connType);
    v.edgeStrength = SourceEdgeBrightnessStrength(ctx);
    v.jitter = jitterOn;
    v.fringe = fringe;
    v.edge = edgeOn;
    for (int32_t i = 0; i < n; ++i) {
      PixelState& p = s[i];
      ghost(ctx, p);
      if (jitterOn) {
        keepJitterTurn(p);
        v.jitterCos[i] = jitterCos;
        v.jitterSin[i] = jitterSin;
      }
    }
    SignalPathSpanInLanes(v, s, n);
    return;
  }
#endif

  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    ghost(ctx, p);
    ChromaSmearFrom(ctx, p, signal(i, kSignalPathSmearL), signal(i, kSignalPathSmearR));
    const WorkPixel ring[4] = {signal(i, kSignalPathRing), signal(i, kSignalPathRing + 1),
                               signal(i, kSignalPathRing + 2), signal(i, kSignalPathRing + 3)};
    RingingFrom(ctx, p, ring);
    if (jitterOn) {
      keepJitterTurn(p);
      TurnByPhaseJitter(p, jitterCos, jitterSin);
    }
    ApplyLeftEdgeTint(ctx, p);
    if (fringeOn[i] > 0.0f) CurvatureFringeFrom(p, fringeA[i], signal(i, fringeAt), signal(i, fringeAt + 1));
    if (edgeOn) SourceEdgeBrightnessFrom(ctx, p, signal(i, edgeAt), signal(i, edgeAt + 1));
  }
}


}  // namespace kova
