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
// fringe's red and blue places, the edge brightness's left and right.
inline constexpr int32_t kSignalPathReads = 10;

// Where pixel i's reads sit among the span's reads.
struct SignalPathReadsOf {
  size_t smearL, smearR;
  size_t ring[4];
  size_t fringeR, fringeB;
  size_t edgeL, edgeR;
  float fringeA;
  bool fringe;
};

// The signal path on s[0 .. n - 1]: ghost(ctx, p) the kernel's ghost, then the
// smear, ringing, phase jitter (composite connections), left-edge tint, fringe
// and, when withEdgeBrightness, the source edge brightness. Spans without the
// prepared view run onePixel(ctx, p) on each pixel.
template <typename K, typename Ghost, typename OnePixel>
static void SignalPathOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, Ghost ghost,
                        bool withEdgeBrightness, OnePixel onePixel) {
  const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) onePixel(ctx, s[i]);
    return;
  }
  const float smearOff = ChromaSmearOffset(ctx.connType);
  const float fringeStrength = CurvatureFringeStrength(ctx);
  const bool edgeOn = withEdgeBrightness && SourceEdgeBrightnessOn(ctx);
  SpanSourceReads<typename K::Depth, size_t(kPixelSpanWidth) * kSignalPathReads> reads;
  SignalPathReadsOf at[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    const PixelState& p = s[i];
    SignalPathReadsOf& r = at[i];
    r.smearL = reads.Add(p.fx - smearOff, p.fy);
    r.smearR = reads.Add(p.fx + smearOff, p.fy);
    for (int32_t j = 0; j < 4; ++j) r.ring[j] = reads.Add(p.fx + kRingingTapOffsets[j], p.fy);
    r.fringe = CurvatureFringeReaches(fringeStrength, p);
    if (r.fringe) {
      const CurvatureFringePlace place = CurvatureFringePlaceOf(ctx, p, fringeStrength);
      r.fringeA = place.a;
      r.fringeR = reads.Add(place.rx, place.ry);
      r.fringeB = reads.Add(place.bx, place.by);
    }
    if (edgeOn) {
      r.edgeL = reads.Add(p.fx - 1.5f, p.fy);
      r.edgeR = reads.Add(p.fx + 2.0f, p.fy);
    }
  }
  reads.ReadAll(*view);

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
  bool tinted = false;
  for (int32_t i = 0; i < n; ++i) tinted = tinted || LeftEdgeTintReaches(ctx, s[i]);
  if (!tinted) {
    SignalPathSpanValues v{};
    v.smearMix = ChromaSmearMix(ctx.connType);
    v.ringStrength = RingingStrength(ctx.connType);
    v.edgeStrength = SourceEdgeBrightnessStrength(ctx);
    v.jitter = jitterOn;
    v.edge = edgeOn;
    auto put = [](float (&to)[3][kPixelSpanWidth], int32_t i, const WorkPixel& c) {
      to[0][i] = c.r;
      to[1][i] = c.g;
      to[2][i] = c.b;
    };
    for (int32_t i = 0; i < n; ++i) {
      PixelState& p = s[i];
      const SignalPathReadsOf& r = at[i];
      ghost(ctx, p);
      v.R[i] = p.R;
      v.G[i] = p.G;
      v.B[i] = p.B;
      put(v.smearL, i, reads.Signal(p, r.smearL));
      put(v.smearR, i, reads.Signal(p, r.smearR));
      for (int32_t j = 0; j < 4; ++j) put(v.ring[j], i, reads.Signal(p, r.ring[j]));
      if (jitterOn) {
        keepJitterTurn(p);
        v.jitterCos[i] = jitterCos;
        v.jitterSin[i] = jitterSin;
      }
      if (r.fringe) {
        v.fringe = true;
        v.fringeOn[i] = 1.0f;
        v.fringeA[i] = r.fringeA;
        v.fringeRed[i] = reads.Signal(p, r.fringeR).r;
        v.fringeBlue[i] = reads.Signal(p, r.fringeB).b;
      }
      if (edgeOn) {
        put(v.centre, i, p.centerSample);
        put(v.edgeL, i, reads.Signal(p, r.edgeL));
        put(v.edgeR, i, reads.Signal(p, r.edgeR));
      }
    }
    SignalPathSpanInLanes(v, size_t(n));
    for (int32_t i = 0; i < n; ++i) {
      s[i].R = v.R[i];
      s[i].G = v.G[i];
      s[i].B = v.B[i];
    }
    return;
  }
#endif

  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    const SignalPathReadsOf& r = at[i];
    ghost(ctx, p);
    ChromaSmearFrom(ctx, p, reads.Signal(p, r.smearL), reads.Signal(p, r.smearR));
    const WorkPixel ring[4] = {reads.Signal(p, r.ring[0]), reads.Signal(p, r.ring[1]), reads.Signal(p, r.ring[2]),
                               reads.Signal(p, r.ring[3])};
    RingingFrom(ctx, p, ring);
    if (jitterOn) {
      keepJitterTurn(p);
      TurnByPhaseJitter(p, jitterCos, jitterSin);
    }
    ApplyLeftEdgeTint(ctx, p);
    if (r.fringe) CurvatureFringeFrom(p, r.fringeA, reads.Signal(p, r.fringeR), reads.Signal(p, r.fringeB));
    if (edgeOn) SourceEdgeBrightnessFrom(ctx, p, reads.Signal(p, r.edgeL), reads.Signal(p, r.edgeR));
  }
}


}  // namespace kova
