// The 8-bit kernel's group after the line gain: left-edge flag, beam skirt,
// circuit-bend colour modes, diffusion, radial defocus, power-up colour split,
// neighbour samples and edge gradient, chromatic aberration, RF colour and the
// phosphor trail, in that order.
//
// Over a span the group runs stage by stage over the span's pixels, the source
// reads of the beam skirt's far taps, the diffusion ring, the power-up split
// and the chromatic aberration (and of any cross not kept from the scanline
// group) all listed first and taken together (BeamSkirtTrailSpanReads), and
// the skirt's and the diffusion's arithmetic runs in lanes; every pixel ends
// as the one-pixel form leaves it.
#include <algorithm>

#include "engine/kernels/BeamSkirtTrailSpanReads.h"
#include "engine/kernels/SpanKeptReads.h"
#include "engine/kernels/BeamSkirtTrailSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/lanes/BeamSkirtTrailLanes.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/BendColourLanes.h"
#endif
#include "engine/stages/BeamSkirt.h"
#include "engine/stages/ChromaticAberration.h"
#include "engine/stages/CircuitBendColour.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/PhosphorTrail.h"
#include "engine/stages/RfColour.h"
#include "engine/stages/SourceBlends.h"

namespace kova {

namespace {

// The bend colours with the frame's amounts.
void ApplyBendColours8(const KOVARenderContext& ctx, PixelState& s, const BendAmounts& bend) {
  ApplyBendFeedback(ctx, s, bend);
  ApplyBendOffsetAndTexture(s, bend);
  ApplyBendColourMode8(ctx, s, ctx.bendMode, bend);
  ApplyBendScrambleAndClamp<Kernel8>(ctx, s, bend);
}

// The bend colours over the span: the feedback pixel by pixel (when it
// shows), the offset, texture, scramble and clamp in lanes around the colour
// modes (a pass of lanes each side of the table, one when the mode's table
// does nothing: Feedback).
void ApplyBendColoursOverSpan8(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const BendAmounts amounts = BendAmountsOf(ctx);
#if KOVA_HAVE_HWY
  if (ctx.bendMode == kBendFeedback && ctx.trailValid)
    for (int32_t i = 0; i < n; ++i) ApplyBendFeedback(ctx, s[i], amounts);
  const bool table = ctx.bendMode != kBendFeedback;
  BendColoursOverSpanLanes(ctx, amounts, s, n, true, !table);
  if (!table) return;
  for (int32_t i = 0; i < n; ++i) ApplyBendColourMode8(ctx, s[i], ctx.bendMode, amounts);
  BendColoursOverSpanLanes(ctx, amounts, s, n, false, true);
#else
  for (int32_t i = 0; i < n; ++i) ApplyBendColours8(ctx, s[i], amounts);
#endif
}

// The neighbour samples (the cross the pixel keeps) and their edge gradient
// (unless already taken).
[[gnu::always_inline]] inline void SetNeighbours8(const KOVARenderContext& ctx, PixelState& s,
                                                  bool edgeGradientTaken = false) {
  SetNeighbourSamples(s, KeptCross(s));
  if (!edgeGradientTaken) s.edgeGrad = ctx.rfEnabled ? NeighbourEdgeGradient(s) : 0.0f;
}

// The RF colour and the phosphor trail.
void ApplyRfColourAndTrail8(const KOVARenderContext& ctx, PixelState& s) {
  ApplyRfColour(ctx, s, s.t);
  ApplyPhosphorTrail(ctx, s, AfterglowRule::kPowerBlend);
}

// The skirt's far taps two pixels either side (listed from first as
// ListBeamSkirtTaps lays them out) are the signal path's outer ringing taps,
// fx + 2 and fx + (−2) on fy (fy + (−0) is fy to the bit): taken from there
// where it kept them for these places through the span's view.
void TakeKeptSkirtTaps8(const KOVARenderContext& ctx, const PixelState* s, int32_t n, const SpanSourcePlaces& places,
                        size_t first, BeamSkirtTrailSpanReads& reads) {
  const SpanKeptReads* kept = CurrentSpanKeptReads();
  if (!kept) return;
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  if (!view || !kept->RingingKeptFor(s, n, view, places.fx, places.fy)) return;
  using R = SpanKeptReads;
  const size_t row = size_t(n);
  reads.TakeKept(first, row, view, kept->Reds(R::kRight2), kept->Greens(R::kRight2), kept->Blues(R::kRight2));
  reads.TakeKept(first + row, row, view, kept->Reds(R::kLeft2), kept->Greens(R::kLeft2), kept->Blues(R::kLeft2));
}

// The group over at most kPixelSpanWidth pixels. No stage of it moves a read
// position or the blue screen, so the reads of the crosses not kept, the
// skirt's far taps, the diffusion ring, the power-up split and the chromatic
// aberration are listed first (with the left-edge flag, in one pass over the
// pixels) and read together; the stages after the lanes' pass run pixel by
// pixel in one pass too.
void RunBeamSkirtTrailOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  BeamSkirtTrailSpanReads reads;
  const BeamSkirtFrameTerms skirt = BeamSkirtFrameTermsOf(ctx, kBeamSkirt8);
  const bool skirtOn = skirt.reach >= 1;
  // The far taps listed when the list has room for them beside the others
  // (16 a pixel at most); else taken pixel by pixel.
  const bool skirtListed = skirtOn && reads.HasRoomFor(BeamSkirtFarReads(skirt, n) + size_t(16) * size_t(n));
  const float df = DiffusionStrength(ctx);
  const bool diffusionOn = DiffusionOn(df);
  const SpanSourcePlaces places(s, n);
  const size_t skirtFirst = skirtListed ? ListBeamSkirtTaps(skirt, places, n, reads) : 0;
  if (skirtListed && skirt.reach >= 2) TakeKeptSkirtTaps8(ctx, s, n, places, skirtFirst, reads);
  const size_t ringFirst = diffusionOn ? ListDiffusionRing(places, n, reads) : 0;
  // With the chromatic aberration on, the power-up split leaves no trace: it
  // mixes only red and blue, which the aberration then takes afresh from its
  // reads, and nothing in between reads them. It runs (and reads) only with
  // the aberration off. (A span whose pixels do not split still reads its two
  // rows: a beam gain low enough to stop the split is rare.)
  const bool chromaticOn = ChromaticAberrationOn(ctx);
  const bool powerUpOn = !chromaticOn;
  PowerUpSpanSplits<Kernel8> powerUp;
  if (powerUpOn) powerUp.Begin(ctx, n, reads);
  ChromaticSpanShifts chromatic;
  if (chromaticOn) chromatic.Begin(ctx, n, reads);
  size_t crossFirst[kPixelSpanWidth];
  bool freshCross[kPixelSpanWidth];
  bool anyFresh = false;
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    ApplyLeftEdgeFlag<Kernel8>(ctx, p);
    if (powerUpOn) powerUp.List(ctx, s, i);
    if (chromaticOn) chromatic.List(p, n, i, 1.0f, reads);
    if (ListPixelCross(s, i, reads, crossFirst, freshCross)) anyFresh = true;
  }
  reads.Read<Kernel8>(ctx, s, n);
  if (anyFresh) KeepSpanCrosses(s, n, reads, crossFirst, freshCross, nullptr);

  const bool bend = ctx.bendMode > kBendOff;
#if KOVA_HAVE_HWY
  // The skirt (with its far taps listed), the diffusion and the radial
  // defocus run in one pass of lanes; with the bend colours on, the lanes
  // take the skirt in a pass of their own and the bend colours between the
  // two. A skirt whose far taps are not listed runs pixel by pixel first.
  const bool skirtInPass = skirtListed || !skirtOn;
  if (!skirtInPass) {
    ApplyBeamSkirtPixelByPixel<Kernel8>(ctx, s, n, kBeamSkirt8);
    if (bend) ApplyBendColoursOverSpan8(ctx, s, n);
  }
  SkirtDiffusionDefocus t{};
  if (skirtListed) {
    t.skirt = &skirt;
    t.farR = reads.Reds() + skirtFirst;
    t.farG = reads.Greens() + skirtFirst;
    t.farB = reads.Blues() + skirtFirst;
  }
  if (skirtInPass && bend) {
    if (skirtListed) {
      t.between = [](const void* c, PixelState* states, int32_t count) {
        ApplyBendColoursOverSpan8(*static_cast<const KOVARenderContext*>(c), states, count);
      };
      t.betweenArg = &ctx;
    } else {
      ApplyBendColoursOverSpan8(ctx, s, n);
    }
  }
  if (diffusionOn) {
    t.df = df;
    t.ringR = reads.Reds() + ringFirst;
    t.ringG = reads.Greens() + ringFirst;
    t.ringB = reads.Blues() + ringFirst;
    t.taps = kDiffusionTaps;
  }
  t.defocusGain = RadialDefocusGain(ctx);
  t.edgeGradient = ctx.rfEnabled;
  // The chromatic aberration takes red and blue afresh below, and nothing
  // before it reads them: the diffusion's red and blue are not worked out.
  t.greenOnly = chromaticOn;
  SkirtDiffusionDefocusOverSpan(t, s, n);
#else
  if (skirtListed) MixBeamSkirtTaps(skirt, s, n, reads, skirtFirst);
  else if (skirtOn) ApplyBeamSkirtPixelByPixel<Kernel8>(ctx, s, n, kBeamSkirt8);
  if (bend) ApplyBendColoursOverSpan8(ctx, s, n);
  if (diffusionOn) MixDiffusionRing(s, n, df, reads, ringFirst);
  for (int32_t i = 0; i < n; ++i) ApplyRadialDefocus(ctx, s[i], KeptCross(s[i]));
#endif

  // (With lanes the pass above took the edge gradients of the kept crosses,
  // which nothing since has moved.)
#if KOVA_HAVE_HWY
  const bool edgeGradientTaken = ctx.rfEnabled;
#else
  const bool edgeGradientTaken = false;
#endif
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (powerUpOn) powerUp.Mix(p, n, i, reads);
    SetNeighbours8(ctx, p, edgeGradientTaken);
    if (chromaticOn) chromatic.Take(p, n, i, reads);
  }
  ApplyRfColourOverSpan(ctx, s, n, false);
  ApplyPhosphorTrailOverSpan(ctx, s, n, AfterglowRule::kPowerBlend);
}

}  // namespace

void StageBeamSkirtTrail(const KOVARenderContext& ctx, PixelState& s) {
  ApplyLeftEdgeFlag<Kernel8>(ctx, s);

  // The skirt, the radial defocus and the neighbour samples read the same four
  // taps around (fx, fy), which nothing in between moves: taken once (or kept
  // from the scanline group when it took them at the same position).
  const SourceCross cross = PixelSourceCross<Kernel8>(ctx, s, s.fx, s.fy);
  ApplyBeamSkirt<Kernel8>(ctx, s, cross, kBeamSkirt8);

  if (ctx.bendMode > kBendOff) ApplyBendColours8(ctx, s, BendAmountsOf(ctx));

  ApplyDiffusion<Kernel8>(ctx, s);
  ApplyRadialDefocus(ctx, s, cross);
  ApplyPowerUpColourSplit<Kernel8>(ctx, s);

  SetNeighbours8(ctx, s);
  ApplyChromaticAberration<Kernel8>(ctx, s, 1.0f);
  ApplyRfColourAndTrail8(ctx, s);
}

void StageBeamSkirtTrailSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t done = 0; done < n; done += kPixelSpanWidth)
    RunBeamSkirtTrailOverSpan(ctx, s + done, std::min<int32_t>(kPixelSpanWidth, n - done));
}

}  // namespace kova
