// The span forms of the beam skirt, the diffusion, the power-up colour split,
// the crosses around (fx, fy) and the chromatic aberration, for the kernels
// whose source has a prepared view (8-bit and 16-bit): each stage's source
// reads for the whole span taken at once (BeamSkirtTrailSpanReads at the
// kernel's depth), the skirt's arithmetic in lanes and the diffusion's powers
// the budgeted maths over the span's arrays; every pixel ends as the one-pixel
// form leaves it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/BeamSkirtTrailSpanReads.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/BeamSkirtTrailLanes.h"
#include "engine/stages/BeamSkirt.h"
#include "engine/stages/ChromaticAberration.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/PhosphorTrail.h"
#include "engine/stages/RfColour.h"
#include "engine/stages/SourceBlends.h"

namespace kova {

// The span forms here are static: each kernel's file gets its own copy, which
// the compiler inlines as it would the file's own functions.

// Each stage's reads over a span come in two halves: List* adds the positions
// the stage reads for the span's pixels to a read list, and, once the list is
// read (reads.Read at the kernel's depth), Keep*/Mix* takes the samples from
// it. A group may list several stages' reads and read them together, as long
// as nothing in between moves a read position (fx, fy, the tube position, the
// base time) or the blue screen.

// The cross at (fx, fy) of pixel s[i] listed unless it keeps one taken there:
// fresh[i] (also given) when listed, in SampleCross's order (left, right,
// above, below) from first[i].
static inline bool ListPixelCross(const PixelState* s, int32_t i, BeamSkirtTrailSpanReads& reads, size_t* first,
                                  bool* fresh) {
  const float x = s[i].fx, y = s[i].fy;
  fresh[i] = !CrossKeptAt(s[i], x, y);
  if (!fresh[i]) return false;
  reads.KeepAlpha();
  first[i] = reads.Add(i, x - 1.0f, y);
  reads.Add(i, x + 1.0f, y);
  reads.Add(i, x, y - 1.0f);
  reads.Add(i, x, y + 1.0f);
  return true;
}

// Each fresh cross kept by its pixel (and every pixel's kept cross copied to
// cross[i] unless cross is null).
static inline void KeepSpanCrosses(PixelState* s, int32_t n, const BeamSkirtTrailSpanReads& reads, const size_t* first,
                                   const bool* fresh, SourceCross* cross) {
  for (int32_t i = 0; i < n; ++i) {
    if (fresh[i]) {
      const size_t k = first[i];
      KeepCross(s[i], SourceCross{reads.At(k), reads.At(k + 1), reads.At(k + 2), reads.At(k + 3)}, s[i].fx, s[i].fy);
    }
    if (cross) cross[i] = KeptCross(s[i]);
  }
}

// The crosses of the span's pixels at (fx, fy), those not kept read together:
// each kept by its pixel (and copied to cross[i] unless cross is null).
template <typename K>
static void TakeSpanCrosses(const KOVARenderContext& ctx, PixelState* s, int32_t n, BeamSkirtTrailSpanReads& reads,
                     SourceCross* cross) {
  reads.Clear();
  size_t first[kPixelSpanWidth];
  bool fresh[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) ListPixelCross(s, i, reads, first, fresh);
  reads.Read<K>(ctx, s, n);
  KeepSpanCrosses(s, n, reads, first, fresh, cross);
}

// The skirt's far taps a pixel, 2(reach − 1), and the reads they take over n pixels.
static inline size_t BeamSkirtFarRows(const BeamSkirtFrameTerms& f) {
  return f.reach < 2 ? 0 : size_t(f.reach - 1) * 2;
}
static inline size_t BeamSkirtFarReads(const BeamSkirtFrameTerms& f, int32_t n) {
  return BeamSkirtFarRows(f) * size_t(n);
}

// The source places (fx, fy) of a span's pixels, taken once for the stages
// that lay out their taps around them.
struct SpanSourcePlaces {
  float fx[kPixelSpanWidth], fy[kPixelSpanWidth];
  SpanSourcePlaces(const PixelState* s, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      fx[i] = s[i].fx;
      fy[i] = s[i].fy;
    }
  }
};

// The skirt's far taps (f.reach 1 or more) listed tap by tap: right tap j of
// pixel i at first + 2(j − 2)·n + i, left at first + (2(j − 2) + 1)·n + i;
// gives first. The list must have room for BeamSkirtFarReads. (The taps laid
// out as BeamSkirtTapX places them: fx + j and fx + (−j), which is fx − j to
// the bit, on fy + (−0), which is fy.)
static inline size_t ListBeamSkirtTaps(const BeamSkirtFrameTerms& f, const SpanSourcePlaces& places, int32_t n,
                                       BeamSkirtTrailSpanReads& reads) {
  const size_t first = reads.AddSpanRows(n, BeamSkirtFarRows(f));
  for (int32_t j = 2; j <= f.reach; ++j) {
    const size_t right = first + size_t(2 * (j - 2)) * size_t(n);
    const float dx[2] = {float(j), -float(j)}, dy[2] = {-0.0f, -0.0f};
    SpanTapPositions(places.fx, places.fy, size_t(n), dx, dy, 2, reads.X() + right, reads.Y() + right);
  }
  return first;
}
static inline size_t ListBeamSkirtTaps(const BeamSkirtFrameTerms& f, const PixelState* s, int32_t n,
                                       BeamSkirtTrailSpanReads& reads) {
  return ListBeamSkirtTaps(f, SpanSourcePlaces(s, n), n, reads);
}

// The beam skirt over the span (f.reach 1 or more; each pixel's cross the one
// it keeps), its far taps read from first as ListBeamSkirtTaps laid them out,
// its arithmetic in lanes.
static inline void MixBeamSkirtTaps(const BeamSkirtFrameTerms& f, PixelState* s, int32_t n,
                                    const BeamSkirtTrailSpanReads& reads, size_t first) {
  const float *farR = reads.Reds() + first, *farG = reads.Greens() + first, *farB = reads.Blues() + first;
#if KOVA_HAVE_HWY
  BeamSkirtOverSpan(f, s, n, farR, farG, farB);
#else
  using L = PhosphorMaskScalarLane;
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    const SourceCross c = KeptCross(p);
    float k, g;
    scalar_form::BeamSkirtSpreadAndGainOf<L>(f, p.R, p.G, p.B, SkirtColour(c.l), SkirtColour(c.r), SkirtColour(c.u),
                                             SkirtColour(c.d), k, g);
    scalar_form::BeamSkirtBlurOf<L>(
        f, p.R, p.G, p.B, SkirtColour(c.l), SkirtColour(c.r), k, g,
        [&](int32_t j, scalar_form::SkirtColourOf<L>& right, scalar_form::SkirtColourOf<L>& left) {
          const size_t at = size_t(2 * (j - 2)) * size_t(n) + size_t(i), next = at + size_t(n);
          right = {farR[at], farG[at], farB[at]};
          left = {farR[next], farG[next], farB[next]};
        });
  }
#endif
}

// The skirt, one pixel at a time with its far taps sampled then: for a reach
// the read list has no room for.
template <typename K>
static void ApplyBeamSkirtPixelByPixel(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                       const BeamSkirtShape& options) {
  for (int32_t i = 0; i < n; ++i) ApplyBeamSkirt<K>(ctx, s[i], KeptCross(s[i]), options);
}

// The beam skirt with the kernel's options over the span (each pixel's cross
// the one it keeps, as TakeSpanCrosses leaves it), its far taps read
// together and its arithmetic in lanes.
template <typename K>
static void ApplyBeamSkirtOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, BeamSkirtTrailSpanReads& reads,
                            const BeamSkirtShape& options) {
  const BeamSkirtFrameTerms f = BeamSkirtFrameTermsOf(ctx, options);
  if (f.reach < 1) return;
  reads.Clear();
  if (!reads.HasRoomFor(BeamSkirtFarReads(f, n))) {
    ApplyBeamSkirtPixelByPixel<K>(ctx, s, n, options);
    return;
  }
  const size_t first = ListBeamSkirtTaps(f, s, n, reads);
  reads.Read<K>(ctx, s, n);
  MixBeamSkirtTaps(f, s, n, reads, first);
}

// The diffusion's ring listed tap by tap (read k of pixel i at first + k·n + i); gives first.
static inline size_t ListDiffusionRing(const SpanSourcePlaces& places, int32_t n, BeamSkirtTrailSpanReads& reads) {
  float dx[kDiffusionTaps], dy[kDiffusionTaps];
  for (size_t k = 0; k < kDiffusionTaps; ++k) DiffusionTapOffset(k, dx[k], dy[k]);
  const size_t first = reads.AddSpanRows(n, kDiffusionTaps);
  SpanTapPositions(places.fx, places.fy, size_t(n), dx, dy, kDiffusionTaps, reads.X() + first, reads.Y() + first);
  return first;
}
static inline size_t ListDiffusionRing(const PixelState* s, int32_t n, BeamSkirtTrailSpanReads& reads) {
  return ListDiffusionRing(SpanSourcePlaces(s, n), n, reads);
}

// The ring read from first as ListDiffusionRing laid it out, mixed in lanes.
static inline void MixDiffusionRing(PixelState* s, int32_t n, float df, const BeamSkirtTrailSpanReads& reads,
                                    size_t first) {
#if KOVA_HAVE_HWY
  MixDiffusionOverSpan(s, n, df, reads.Reds() + first, reads.Greens() + first, reads.Blues() + first,
                       kDiffusionTaps);
#else
  float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  SumSpanTapRowsFrom(0, reads.Reds() + first, size_t(n), kDiffusionTaps, r);
  SumSpanTapRowsFrom(0, reads.Greens() + first, size_t(n), kDiffusionTaps, g);
  SumSpanTapRowsFrom(0, reads.Blues() + first, size_t(n), kDiffusionTaps, b);
  for (int32_t i = 0; i < n; ++i) MixDiffusion(s[i], df, r[i], g[i], b[i]);
#endif
}

// The glass diffusion over the span, its rings read together and mixed in lanes.
template <typename K>
static void ApplyDiffusionOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, BeamSkirtTrailSpanReads& reads) {
  const float df = DiffusionStrength(ctx);
  if (!DiffusionOn(df)) return;
  reads.Clear();
  const size_t first = ListDiffusionRing(s, n, reads);
  reads.Read<K>(ctx, s, n);
  MixDiffusionRing(s, n, df, reads, first);
}

// The power-up colour split over a span: on[i] when pixel i splits, its split,
// and the reads of the span's pixels in two rows from first (red inwards of
// pixel i at first + i, blue outwards at first + n + i; a pixel that does not
// split reads at its own position, unused). The reach and mix hang on tBase
// alone: taken again only where it changes. K: the kernel.
template <typename K>
struct PowerUpSpanSplits {
  PowerUpSplit split[kPixelSpanWidth];
  bool on[kPixelSpanWidth];
  bool any = false;
  size_t first = 0;
  float *inX = nullptr, *inY = nullptr, *outX = nullptr, *outY = nullptr;  // the rows' positions
  bool reach = false;
  float z = 0.0f, a = 0.0f;
  float fringe = 0.0f;  // the curvature fringe's strength, whose reach tells where it kept the turn

  // Starts the list: the two rows added.
  void Begin(const KOVARenderContext& ctx, int32_t n, BeamSkirtTrailSpanReads& reads) {
    fringe = CurvatureFringeStrength(ctx);
    first = reads.AddSpanRows(n, 2);
    inX = reads.X() + first;
    inY = reads.Y() + first;
    outX = inX + n;
    outY = inY + n;
    any = false;
  }
  // Pixel i (in order from 0) listed.
  [[gnu::always_inline]] void List(const KOVARenderContext& ctx, const PixelState* s, int32_t i) {
    const PixelState& p = s[i];
    if (i == 0 || std::bit_cast<uint32_t>(p.tBase) != std::bit_cast<uint32_t>(s[i - 1].tBase))
      reach = PowerUpSplitReach(ctx, p.tBase, z, a);
    on[i] = reach;
    if (!reach) {
      inX[i] = outX[i] = p.fx;
      inY[i] = outY[i] = p.fy;
      return;
    }
    any = true;
    PowerUpSplit& q = split[i];
    PowerUpSplitAlong(CurvatureFringeTurnOf<K>(fringe, p), z, a, q);
    inX[i] = p.fx - q.zc;
    inY[i] = p.fy - q.zs;
    outX[i] = p.fx + q.zc;
    outY[i] = p.fy + q.zs;
  }
  // Ends the list: the rows dropped again when no pixel splits.
  void End(BeamSkirtTrailSpanReads& reads) const {
    if (!any) reads.DropFrom(first);
  }
  // Pixel i's split mixed in once the list is read.
  [[gnu::always_inline]] void Mix(PixelState& p, int32_t n, int32_t i, const BeamSkirtTrailSpanReads& reads) const {
    if (on[i]) MixPowerUpSplit(p, split[i], reads.Red(first + size_t(i)), reads.Blue(first + size_t(n) + size_t(i)));
  }
};

// The power-up colour split over the span, its reads taken together.
template <typename K>
static void ApplyPowerUpColourSplitOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                     BeamSkirtTrailSpanReads& reads) {
  PowerUpSpanSplits<K> p;
  reads.Clear();
  p.Begin(ctx, n, reads);
  for (int32_t i = 0; i < n; ++i) p.List(ctx, s, i);
  p.End(reads);
  if (!p.any) return;
  reads.Read<K>(ctx, s, n);
  for (int32_t i = 0; i < n; ++i) p.Mix(s[i], n, i, reads);
}

// The chromatic aberration's shifts × scale over a span (with the aberration
// on, every pixel is shifted; the frame's terms taken once): the reads in two rows from first (red of pixel
// i at first + i, blue at first + n + i).
struct ChromaticSpanShifts {
  size_t first = 0;
  ChromaticShiftTerms terms{};  // the frame's

  void Begin(const KOVARenderContext& ctx, int32_t n, BeamSkirtTrailSpanReads& reads) {
    terms = ChromaticShiftTermsOf(ctx);
    first = reads.AddSpanRows(n, 2);
  }
  void List(const PixelState& p, int32_t n, int32_t i, float scale, BeamSkirtTrailSpanReads& reads) const {
    ChromaticShift shift;
    ChromaticShiftWith(terms, p, scale, shift);
    float* x = reads.X() + first;
    float* y = reads.Y() + first;
    x[i] = p.fx - shift.hx;
    y[i] = p.fy - shift.vy;
    x[size_t(n) + size_t(i)] = p.fx + shift.hx;
    y[size_t(n) + size_t(i)] = p.fy + shift.vy;
  }
  // Pixel i's red and blue taken once the list is read.
  void Take(PixelState& p, int32_t n, int32_t i, const BeamSkirtTrailSpanReads& reads) const {
    p.R = reads.Red(first + size_t(i));
    p.B = reads.Blue(first + size_t(n) + size_t(i));
  }
};

// The chromatic aberration with its shifts × scale over the span, its reads taken together.
template <typename K>
static void ApplyChromaticAberrationOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                      BeamSkirtTrailSpanReads& reads, float scale) {
  if (!ChromaticAberrationOn(ctx)) return;
  ChromaticSpanShifts c;
  reads.Clear();
  c.Begin(ctx, n, reads);
  for (int32_t i = 0; i < n; ++i) c.List(s[i], n, i, scale, reads);
  reads.Read<K>(ctx, s, n);
  for (int32_t i = 0; i < n; ++i) c.Take(s[i], n, i, reads);
}

// The RF colour over the span (time: t, or tBase when byBaseTime) in lanes.
static inline void ApplyRfColourOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool byBaseTime) {
  RfColourTerms terms;
  if (!RfColourOn(ctx, terms)) return;
#if KOVA_HAVE_HWY
  RfColourOverSpan(terms, s, n, byBaseTime);
#else
  for (int32_t i = 0; i < n; ++i) ApplyRfColour(ctx, s[i], byBaseTime ? s[i].tBase : s[i].t);
#endif
}

// The phosphor trail over the span, the frame's weights taken once.
static inline void ApplyPhosphorTrailOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                              AfterglowRule rule) {
  if (!PhosphorTrailOn(ctx)) return;
  float w[3];
  PhosphorTrailFrameWeights(ctx, rule, w);
  for (int32_t i = 0; i < n; ++i) ApplyPhosphorTrailWith(ctx, s[i], rule, w);
}

// The span forms of the 16-bit kernel's own entries: the RF colour at tBase,
// and the phosphor trail lifting dark trails or plain.
static inline void RfColourAtBaseTimeOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ApplyRfColourOverSpan(ctx, s, n, true);
}
static inline void PhosphorTrailLiftDarkOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ApplyPhosphorTrailOverSpan(ctx, s, n, AfterglowRule::kLiftDark);
}
static inline void PhosphorTrailPlainOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ApplyPhosphorTrailOverSpan(ctx, s, n, AfterglowRule::kNone);
}

}  // namespace kova
