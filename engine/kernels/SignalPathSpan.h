// The signal path's stages over the pixels of a span, for the kernels whose
// source has a prepared view (8-bit and 16-bit): the source reads of the chroma
// smear, the ringing, the curvature fringe and (where the kernel has it) the
// edge brightness, for every pixel of the span, gathered and read together
// (none of their positions depends on the colour); the composite phase jitter's
// angle, its cosine and sine worked out once for the pixels of one line and
// time; then the ghost runs on each pixel and the stages' colour arithmetic
// a pixel a lane (SignalPathSpanInLanes) straight from the read blocks, or, in
// a span that holds pixels under the blue screen, each pixel runs the ghost and
// the stages in order from those. Every pixel ends as the kernel's one-pixel form leaves it.
#pragma once
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanKeptReads.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/SignalPath.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/SignalPathLanes.h"
#endif

namespace kova {

// The span forms here are static: each kernel's file gets its own copy, which
// the compiler inlines as it would the file's own functions.

// The reads of one pixel: smear left and right, the four ringing taps, the
// fringe's red and blue places, the edge brightness's left (its right is the
// last ringing tap's). Read k of the span's pixel i sits at k × kPixelSpanWidth
// + i; the places past the span repeat its last pixel's, so whole vectors of
// them are read.
inline constexpr int32_t kSignalPathReads = 9;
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
  // The places read: block k holds read k of each pixel (the places past the
  // span its last pixel's).
  constexpr size_t kReads = W * kSignalPathReads;
  alignas(64) float xs[kReads], ys[kReads], ownR[kReads], ownG[kReads], ownB[kReads];
  // An 8-bit span's reads go straight into its record, which keeps the
  // ringing's taps for the later groups.
  SpanKeptReads* kept = nullptr;
  if constexpr (std::is_same_v<typename K::Depth, Depth8>) kept = CurrentSpanKeptReads();
  static_assert(SpanKeptReads::kSignalBlocks == size_t(kSignalPathReads) && SpanKeptReads::kRingAt == kSignalPathRing,
                "the record holds the reads as laid out here");
  float* const r = kept ? kept->SignalReds() : ownR;
  float* const g = kept ? kept->SignalGreens() : ownG;
  float* const b = kept ? kept->SignalBlues() : ownB;
  alignas(64) float fx[kPixelSpanWidth], fy[kPixelSpanWidth];
  // The fringe's weight and its red and blue places where it reaches (the
  // other pixels read their own place), and whether a pixel is under the blue
  // screen: a pass over the states for the places and the blue screen, then
  // one over the pixels the fringe reaches (its libm calls in a loop of their own).
  alignas(64) float fringeOn[kPixelSpanWidth], fringeA[kPixelSpanWidth];
  alignas(64) float fringeRx[kPixelSpanWidth], fringeRy[kPixelSpanWidth], fringeBx[kPixelSpanWidth],
      fringeBy[kPixelSpanWidth];
  bool fringe = false;
  [[maybe_unused]] bool blue = false;
  // Whether every pixel has the first's line and time (by their bits) where
  // the jitter acts: its turn is then one for the span.
  const bool jitterOn = ctx.connType <= 2;
  [[maybe_unused]] bool oneLineTime = jitterOn;
  const int32_t py0 = s[0].py;
  const uint32_t t0 = std::bit_cast<uint32_t>(s[0].t);
  for (int32_t i = 0; i < n; ++i) {
    const PixelState& p = s[i];
    fx[i] = p.fx;
    fy[i] = p.fy;
    blue = blue | (p.blueWeight > 0.0f);
    if (jitterOn) oneLineTime = oneLineTime & (p.py == py0) & (std::bit_cast<uint32_t>(p.t) == t0);
  }
  for (size_t i = size_t(n); i < W; ++i) {
    fx[i] = fx[n - 1];
    fy[i] = fy[n - 1];
  }
  for (size_t i = 0; i < W; ++i) {
    fringeRy[i] = fringeBy[i] = fy[i];
    fringeRx[i] = fringeBx[i] = fx[i] + 0.0f;  // the pixel's own place, as along(0) gives it
    fringeOn[i] = fringeA[i] = 0.0f;
  }
  for (int32_t i = 0; i < n; ++i) {
    const PixelState& p = s[i];
    if (!CurvatureFringeReaches(fringeStrength, p)) continue;
    const CurvatureFringePlace place = CurvatureFringePlaceFor<K>(ctx, s[i], fringeStrength);
    fringe = true;
    fringeOn[i] = 1.0f;
    fringeA[i] = place.a;
    fringeRx[i] = place.rx;
    fringeRy[i] = place.ry;
    fringeBx[i] = place.bx;
    fringeBy[i] = place.by;
  }
  size_t blocks = 0;
  auto along = [&](float dx) {  // a block of the places dx along each pixel's line
    float* x = xs + blocks * W;
    float* y = ys + blocks * W;
    for (size_t i = 0; i < W; ++i) {
      x[i] = fx[i] + dx;
      y[i] = fy[i];
    }
    ++blocks;
  };
  auto placed = [&](const float* x0, const float* y0) {  // a block of the places (x0, y0)
    std::memcpy(xs + blocks * W, x0, W * sizeof(float));
    std::memcpy(ys + blocks * W, y0, W * sizeof(float));
    ++blocks;
  };
  along(-smearOff);
  along(smearOff);
  for (int32_t j = 0; j < 4; ++j) along(kRingingTapOffsets[j]);
  const size_t fringeAt = blocks;
  if (fringe) {
    placed(fringeRx, fringeRy);
    placed(fringeBx, fringeBy);
  }
  // The edge brightness reads 1.5 pixels left, and 2 right where the ringing's
  // last tap read already.
  static_assert(kRingingTapOffsets[3] == kSourceEdgeRightOffset, "the edge's right read is the ringing's last tap");
  const size_t edgeAt = blocks, edgeRightAt = kSignalPathRing + 3;
  if (edgeOn) along(kSourceEdgeLeftOffset);
  // No formula here reads the taps' alpha: the reads skip it.
  ReadViewUnits<typename K::Depth>(*view, xs, ys, blocks * W, nullptr, r, g, b);
  // The ringing's taps kept, as read, for the later groups of an 8-bit span.
  if (kept) kept->KeepRinging(s, n, view, fx, fy);
  auto signal = [&](int32_t i, size_t k) {
    const size_t at = k * W + size_t(i);
    return UnderBlueScreen(s[i], WorkPixel{0.0f, r[at], g[at], b[at]});
  };

  // The jitter's turn, kept for the pixels of the line and time it was worked out for.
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

  const bool ghostOn = GhostActs(GhostMix(ctx));
#if KOVA_HAVE_HWY
  // The blue screen's reads go the scalar way.
  if (!blue) {
    // The tint reaches the span's first columns only (its place grows with the
    // column); the lanes read its arrays only where it reaches the first.
    alignas(64) float tintOn[kPixelSpanWidth], tintK[kPixelSpanWidth], tintE[kPixelSpanWidth];
    const bool tint = LeftEdgeTintReaches(ctx, s[0]);
    if (tint) {
      for (int32_t i = 0; i < kPixelSpanWidth; ++i) tintOn[i] = tintK[i] = tintE[i] = 0.0f;
      for (int32_t i = 0; i < n && LeftEdgeTintReaches(ctx, s[i]); ++i) {
        tintOn[i] = 1.0f;
        LeftEdgeTintTerms(LeftEdgeTintPlace(ctx, s[i]), tintK[i], tintE[i]);
      }
    }
    SignalPathSpanValues v;  // its jitter arrays set below where the jitter acts
    v.red = r, v.green = g, v.blue = b;
    v.fringeAt = fringeAt, v.edgeLeftAt = edgeAt, v.edgeRightAt = edgeRightAt;
    v.tintOn = tintOn, v.tintK = tintK, v.tintE = tintE;
    v.fringeOn = fringeOn, v.fringeA = fringeA;
    v.smearMix = ChromaSmearMix(ctx.connType), v.ringStrength = RingingStrength(ctx.connType);
    v.edgeStrength = SourceEdgeBrightnessStrength(ctx);
    v.jitter = jitterOn, v.tint = tint, v.fringe = fringe, v.edge = edgeOn;
    // The colour after the ghost and the centre sample copied once for the
    // lanes (the lanes past the span the last pixel's).
    for (int32_t i = 0; i < n; ++i) {
      PixelState& p = s[i];
      if (ghostOn) ghost(ctx, p);
      v.R[i] = p.R;
      v.G[i] = p.G;
      v.B[i] = p.B;
      if (edgeOn) {
        v.centreR[i] = p.centerSample.r;
        v.centreG[i] = p.centerSample.g;
        v.centreB[i] = p.centerSample.b;
      }
    }
    for (size_t i = size_t(n); i < W; ++i) {
      v.R[i] = v.R[n - 1];
      v.G[i] = v.G[n - 1];
      v.B[i] = v.B[n - 1];
      if (!edgeOn) continue;
      v.centreR[i] = v.centreR[n - 1];
      v.centreG[i] = v.centreG[n - 1];
      v.centreB[i] = v.centreB[n - 1];
    }
    if (jitterOn && oneLineTime) {
      keepJitterTurn(s[0]);
      for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
        v.jitterCos[i] = jitterCos;
        v.jitterSin[i] = jitterSin;
      }
    } else if (jitterOn) {
      // A run of pixels of the turn's line and time shares it.
      for (int32_t i = 0; i < n;) {
        keepJitterTurn(s[i]);
        int32_t end = i + 1;
        while (end < n && s[end].py == jitterPy && std::bit_cast<uint32_t>(s[end].t) == jitterT) ++end;
        for (; i < end; ++i) {
          v.jitterCos[i] = jitterCos;
          v.jitterSin[i] = jitterSin;
        }
      }
      for (int32_t i = n; i < kPixelSpanWidth; ++i) v.jitterCos[i] = v.jitterSin[i] = 0.0f;
    }
    SignalPathSpanInLanes(v, s, n);
    return;
  }
#endif

  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (ghostOn) ghost(ctx, p);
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
    if (edgeOn) SourceEdgeBrightnessFrom(ctx, p, signal(i, edgeAt), signal(i, edgeRightAt));
  }
}


}  // namespace kova
