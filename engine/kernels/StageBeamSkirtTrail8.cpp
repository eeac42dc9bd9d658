// The 8-bit kernel's group after the line gain: left-edge flag, beam skirt,
// circuit-bend colour modes, diffusion, radial defocus, power-up colour split,
// neighbour samples and edge gradient, chromatic aberration, RF colour and the
// phosphor trail, in that order.
//
// Over a span the group runs stage by stage over the span's pixels, and the
// source reads of the beam skirt's far taps, the diffusion ring, the power-up
// split and the chromatic aberration (and of any cross not kept from the
// scanline group) are each taken for the whole span at once
// (BeamSkirtTrailSpanReads8), and the skirt's exps and the diffusion's powers
// are the budgeted maths over the span's arrays; every pixel ends as the
// one-pixel form leaves it.
#include <algorithm>

#include "engine/kernels/BeamSkirtTrailSpanReads8.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/lanes/BeamSkirtTrailLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/BeamSkirt.h"
#include "engine/stages/ChromaticAberration.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/PhosphorTrail.h"
#include "engine/stages/RfColour.h"
#include "engine/stages/SourceBlends.h"

namespace kova {

namespace {

void ApplyBendColours8(const KOVARenderContext& ctx, PixelState& s) {
  const BendAmounts bend = BendAmountsOf(ctx);
  ApplyBendFeedback(ctx, s, bend);
  ApplyBendOffsetAndTexture(s, bend);
  ApplyBendColourMode8(ctx, s, ctx.bendMode, bend);
  ApplyBendScrambleAndClamp<Kernel8>(ctx, s, bend);
}

// The neighbour samples and their edge gradient.
void SetNeighbours8(const KOVARenderContext& ctx, PixelState& s, const SourceCross& cross) {
  SetNeighbourSamples(s, cross);
  s.edgeGrad = ctx.rfEnabled ? NeighbourEdgeGradient(s) : 0.0f;
}

// The RF colour and the phosphor trail.
void ApplyRfColourAndTrail8(const KOVARenderContext& ctx, PixelState& s) {
  ApplyRfColour(ctx, s, s.t);
  ApplyPhosphorTrail(ctx, s, AfterglowRule::kPowerBlend);
}

// The crosses of the span's pixels at (fx, fy), those not kept read together.
void TakeSpanCrosses(const KOVARenderContext& ctx, PixelState* s, int32_t n, BeamSkirtTrailSpanReads8& reads,
                     SourceCross* cross) {
  reads.Clear();
  size_t first[kPixelSpanWidth];
  bool fresh[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    const float x = s[i].fx, y = s[i].fy;
    fresh[i] = !CrossKeptAt(s[i], x, y);
    if (!fresh[i]) continue;
    // SampleCross's order: left, right, above, below.
    first[i] = reads.Add(i, x - 1.0f, y);
    reads.Add(i, x + 1.0f, y);
    reads.Add(i, x, y - 1.0f);
    reads.Add(i, x, y + 1.0f);
  }
  reads.Read(ctx, s, n);
  for (int32_t i = 0; i < n; ++i) {
    if (fresh[i]) {
      const size_t k = first[i];
      KeepCross(s[i], SourceCross{reads.At(k), reads.At(k + 1), reads.At(k + 2), reads.At(k + 3)}, s[i].fx, s[i].fy);
    }
    cross[i] = KeptCross(s[i]);
  }
}

// The most exps the span form takes for a span's skirt weights at once (two a
// tap); a wider skirt takes its weights pixel by pixel.
constexpr size_t kBeamSkirtSpanExps = 256;

void ApplyBeamSkirtOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, BeamSkirtTrailSpanReads8& reads,
                            const SourceCross* cross) {
  const int32_t reach = BeamSkirtReach(ctx);
  if (reach < 1) return;
  const size_t farPerPixel = size_t(reach - 1) * 2;
  const size_t expsPerPixel = size_t(reach) * 2;
  reads.Clear();
  if (!reads.HasRoomFor(farPerPixel * size_t(n)) || expsPerPixel * size_t(n) > kBeamSkirtSpanExps) {
    for (int32_t i = 0; i < n; ++i) ApplyBeamSkirt<Kernel8>(ctx, s[i], cross[i], kBeamSkirt8);
    return;
  }
  // Every pixel's terms from its colour before the skirt, then the exps of
  // all their tap weights in lanes: pixel i's tap j at i · expsPerPixel + 2 (j − 1).
  BeamSkirtTerms terms[kPixelSpanWidth];
  float exponent[kBeamSkirtSpanExps], weight[kBeamSkirtSpanExps];
  for (int32_t i = 0; i < n; ++i) {
    terms[i] = BeamSkirtTermsOf(ctx, s[i], cross[i], kBeamSkirt8);
    float* e = exponent + size_t(i) * expsPerPixel;
    for (int32_t j = 1; j <= reach; ++j) {
      e[2 * (j - 1)] = BeamSkirtWideExponent(kBeamSkirt8, j, terms[i].k);
      e[2 * (j - 1) + 1] = BeamSkirtNarrowExponent(j, terms[i].k);
    }
  }
  VectorMathOver(VectorMathOp::kExp, exponent, nullptr, expsPerPixel * size_t(n), weight);
  for (int32_t i = 0; i < n; ++i)
    for (int32_t j = 2; j <= reach; ++j) {
      reads.Add(i, BeamSkirtTapX(s[i], j, true), s[i].fy);
      reads.Add(i, BeamSkirtTapX(s[i], j, false), s[i].fy);
    }
  reads.Read(ctx, s, n);
  for (int32_t i = 0; i < n; ++i) {
    const size_t first = size_t(i) * farPerPixel;
    const float* w = weight + size_t(i) * expsPerPixel;
    ApplyBeamSkirtWith(
        ctx, s[i], cross[i], terms[i],
        [&](int32_t j, WorkPixel& right, WorkPixel& left) {
          right = reads.At(first + size_t(j - 2) * 2);
          left = reads.At(first + size_t(j - 2) * 2 + 1);
        },
        [&](int32_t j, float& wide, float& narrow) {
          wide = w[2 * (j - 1)];
          narrow = w[2 * (j - 1) + 1];
        });
  }
}

void ApplyDiffusionOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, BeamSkirtTrailSpanReads8& reads) {
  const float df = DiffusionStrength(ctx);
  if (!DiffusionOn(df)) return;
  // Tap by tap: read k of pixel i at k·n + i.
  float fx[kPixelSpanWidth], fy[kPixelSpanWidth], dx[kDiffusionTaps], dy[kDiffusionTaps];
  for (int32_t i = 0; i < n; ++i) {
    fx[i] = s[i].fx;
    fy[i] = s[i].fy;
  }
  for (size_t k = 0; k < kDiffusionTaps; ++k) DiffusionTapOffset(k, dx[k], dy[k]);
  reads.Clear();
  const size_t first = reads.AddSpanRows(n, kDiffusionTaps);
  SpanTapPositions(fx, fy, size_t(n), dx, dy, kDiffusionTaps, reads.X() + first, reads.Y() + first);
  reads.Read(ctx, s, n);
  float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  SumSpanTapRows(reads.Reds() + first, size_t(n), kDiffusionTaps, r);
  SumSpanTapRows(reads.Greens() + first, size_t(n), kDiffusionTaps, g);
  SumSpanTapRows(reads.Blues() + first, size_t(n), kDiffusionTaps, b);
  MixDiffusionOverSpan(s, n, df, r, g, b);
}

void ApplyPowerUpColourSplitOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                     BeamSkirtTrailSpanReads8& reads) {
  PowerUpSplit split[kPixelSpanWidth];
  bool on[kPixelSpanWidth];
  size_t first[kPixelSpanWidth];
  reads.Clear();
  for (int32_t i = 0; i < n; ++i) {
    on[i] = PowerUpSplitOf(ctx, s[i], split[i]);
    if (!on[i]) continue;
    first[i] = reads.Add(i, s[i].fx - split[i].zc, s[i].fy - split[i].zs);
    reads.Add(i, s[i].fx + split[i].zc, s[i].fy + split[i].zs);
  }
  reads.Read(ctx, s, n);
  for (int32_t i = 0; i < n; ++i)
    if (on[i]) MixPowerUpSplit(s[i], split[i], reads.Red(first[i]), reads.Blue(first[i] + 1));
}

void ApplyChromaticAberrationOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                      BeamSkirtTrailSpanReads8& reads) {
  if (!ChromaticAberrationOn(ctx)) return;
  ChromaticShift shift[kPixelSpanWidth];
  bool on[kPixelSpanWidth];
  size_t first[kPixelSpanWidth];
  reads.Clear();
  for (int32_t i = 0; i < n; ++i) {
    on[i] = ChromaticShiftOf(ctx, s[i], 1.0f, shift[i]);
    if (!on[i]) continue;
    first[i] = reads.Add(i, s[i].fx - shift[i].hx, s[i].fy - shift[i].vy);
    reads.Add(i, s[i].fx + shift[i].hx, s[i].fy + shift[i].vy);
  }
  reads.Read(ctx, s, n);
  for (int32_t i = 0; i < n; ++i)
    if (on[i]) {
      s[i].R = reads.Red(first[i]);
      s[i].B = reads.Blue(first[i] + 1);
    }
}

// The group over at most kPixelSpanWidth pixels.
void RunBeamSkirtTrailOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  BeamSkirtTrailSpanReads8 reads;
  SourceCross cross[kPixelSpanWidth];

  for (int32_t i = 0; i < n; ++i) ApplyLeftEdgeFlag<Kernel8>(ctx, s[i]);
  TakeSpanCrosses(ctx, s, n, reads, cross);
  ApplyBeamSkirtOverSpan(ctx, s, n, reads, cross);

  if (ctx.bendMode > kBendOff)
    for (int32_t i = 0; i < n; ++i) ApplyBendColours8(ctx, s[i]);

  ApplyDiffusionOverSpan(ctx, s, n, reads);
  for (int32_t i = 0; i < n; ++i) ApplyRadialDefocus(ctx, s[i], cross[i]);
  ApplyPowerUpColourSplitOverSpan(ctx, s, n, reads);

  for (int32_t i = 0; i < n; ++i) SetNeighbours8(ctx, s[i], cross[i]);
  ApplyChromaticAberrationOverSpan(ctx, s, n, reads);
  for (int32_t i = 0; i < n; ++i) ApplyRfColourAndTrail8(ctx, s[i]);
}

}  // namespace

void StageBeamSkirtTrail(const KOVARenderContext& ctx, PixelState& s) {
  ApplyLeftEdgeFlag<Kernel8>(ctx, s);

  // The skirt, the radial defocus and the neighbour samples read the same four
  // taps around (fx, fy), which nothing in between moves: taken once (or kept
  // from the scanline group when it took them at the same position).
  const SourceCross cross = PixelSourceCross<Kernel8>(ctx, s, s.fx, s.fy);
  ApplyBeamSkirt<Kernel8>(ctx, s, cross, kBeamSkirt8);

  if (ctx.bendMode > kBendOff) ApplyBendColours8(ctx, s);

  ApplyDiffusion<Kernel8>(ctx, s);
  ApplyRadialDefocus(ctx, s, cross);
  ApplyPowerUpColourSplit<Kernel8>(ctx, s);

  SetNeighbours8(ctx, s, cross);
  ApplyChromaticAberration<Kernel8>(ctx, s, 1.0f);
  ApplyRfColourAndTrail8(ctx, s);
}

void StageBeamSkirtTrailSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t done = 0; done < n; done += kPixelSpanWidth)
    RunBeamSkirtTrailOverSpan(ctx, s + done, std::min<int32_t>(kPixelSpanWidth, n - done));
}

}  // namespace kova
