// The 8-bit kernel's line gain group over a span of a row: each stage runs over
// all the span's pixels before the next starts (a pixel's stages only ever read
// its own state). The noise, sag, blanking, ripple and knee run in lanes
// (engine/lanes/LineGainLanes.h) on the span's fields, laid out once; the
// steps with settings of their own run pixel by pixel between them on the
// states, and only when their settings are on; the draws and the dropout's
// factor, which read only the row and the time, are taken once while their
// inputs stay the same bits. Every pixel ends exactly as StageLineGain leaves it.
#include <algorithm>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/stages/HighlightKnee.h"
#include "engine/kernels/InterlaceSpan.h"
#include "engine/stages/Interlace.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/LineNoise.h"
#include "engine/stages/RetraceLeak.h"
#include "engine/stages/WireNoise.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/LineGainLanes.h"
#endif

namespace kova {

namespace {

// The chroma dropout (before the lanes) on one pixel of a span, its line draw
// taken from the memo.
void ChromaDropoutInSpan(const KOVARenderContext& ctx, PixelState& q, LineSpanMemo<2, float>& draw) {
  const float d = draw.Get({InputBits(q.py), InputBits(q.t)}, [&] { return ChromaDropoutLineDraw<Kernel8>(ctx, q.py, q.t); });
  // The line is picked when d < p × 0.2 with p at most 1: a draw of 0.2 or more picks none.
  if (d < 0.2f) ChromaDropoutWith<Kernel8>(ctx, q, q.t, d);
}

// The steps between the blanking and the ripple whose settings are their own.
bool IfBarsOn(const KOVARenderContext& ctx) { return ctx.ifBarStrength > 0.0001; }
bool RfBarOn(const KOVARenderContext& ctx) { return ctx.rfEnabled && float(ctx.rfStrength) / 100.0f > 0.0001f; }

#if !KOVA_HAVE_HWY
// The second wire noise.
void WireNoiseOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    if (q.wNoise > 0.001f)
      AddWireNoise<Kernel8>(ctx, q, scalar_form::SecondWireNoiseAmountOf<LineGainScalarLane>(q.wNoise, q.R, q.G, q.B));
  }
}
#endif

#if !KOVA_HAVE_HWY
// IF bars, dropouts, second wire noise, RF bar and sparkles on the states.
void MiddleStepsOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (IfBarsOn(ctx))
    for (int32_t p = 0; p < n; ++p) IfBars(ctx, s[p], s[p].t);
  DropoutsOverSpan<Kernel8>(ctx, s, n, /*withWireDrop=*/true, [s](int32_t p) -> float& { return s[p].lineGain; });
  WireNoiseOverSpan(ctx, s, n);
  if (RfBarOn(ctx))
    for (int32_t p = 0; p < n; ++p) RfBar(ctx, s[p], s[p].t);
  if (ctx.sparkleEnabled)
    for (int32_t p = 0; p < n; ++p) Sparkles<Kernel8>(ctx, s[p], s[p].t);
}
#endif

bool RetraceLeakOn(const KOVARenderContext& ctx) { return float(ctx.retraceLeakRate) / 100.0f > 0.0001f; }

#if KOVA_HAVE_HWY
// The chroma dropout on every pixel, then in the same pass the colour,
// lineGain, the wire noise and the other fields the lanes read, with
// positions the positions and the time the bars and the retrace leak read
// (the lanes past the span repeating its last pixel, which the pass has
// already reached). Whether any pixel's wire noise is above 0.001 (the second
// wire noise acts on it).
bool ChromaDropoutLoadLineFields(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool positions,
                                 LineGainSpanFields& f) {
  const bool vertical = ctx.vBlankLines > 0;
  LineSpanMemo<2, float> draw;
  bool wireNoise = false;
  for (int32_t i = 0; i < kLineGainLaneArray; ++i) {
    PixelState& p = s[i < n ? i : n - 1];
    if (i < n) {
      ChromaDropoutInSpan(ctx, p, draw);
      wireNoise = wireNoise || p.wNoise > 0.001f;
    }
    LoadLineColourAt(p, i, f);
    f.wNoise[i] = p.wNoise;
    if (positions) {
      f.fx[i] = p.fx;
      f.fy[i] = p.fy;
      f.tubeX[i] = p.tubeX;
      f.t[i] = p.t;
    }
    f.ws[i] = p.wireSeverity;
    f.tubeY[i] = p.tubeY;
    f.tBase[i] = p.tBase;
    f.time[i] = p.tBase;
    f.px[i] = p.px;
    f.py[i] = p.py;
    f.pf[i] = p.pf;
    if (vertical)  // a row's factor, taken again only where the row changes
      f.vertical[i] = i > 0 && p.py == f.py[i - 1] ? f.vertical[i - 1] : VerticalBlankingFactor(ctx, p.py);
  }
  return wireNoise;
}
#endif

}  // namespace

void StageLineGainSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
#if KOVA_HAVE_HWY
  LineGainSpanFields f;
  const bool positions = IfBarsOn(ctx) || RfBarOn(ctx) || RetraceLeakOn(ctx);
  const bool wireNoise = ChromaDropoutLoadLineFields(ctx, s, n, positions, f);
  LineNoiseSagBlankingLanes(ctx, f, n);
  // The steps on lineGain alone in their order (IF bars, dropouts, RF bar,
  // sparkles); the second wire noise, on the colour alone, before the ripple.
  if (IfBarsOn(ctx)) IfBarsLanes(ctx, f, n);
  DropoutsOverSpan<Kernel8>(ctx, s, n, /*withWireDrop=*/true, [&f](int32_t p) -> float& { return f.lineGain[p]; });
  if (RfBarOn(ctx)) RfBarLanes(ctx, f, n);
  // The second wire noise in lanes and the sparkles on the fields.
  if (wireNoise) SecondWireNoiseLanes(ctx, f, n);
  if (ctx.sparkleEnabled)
    for (int32_t p = 0; p < n; ++p) SparklesOn<Kernel8>(ctx, s[p].py, s[p].t, f.lineGain[p]);
  RippleAndLineGainLanes(ctx, f, n);
  if (ctx.interlaceMode > 0)  // on the fields' colour
    InterlaceOverSpanOn<Kernel8>(ctx, s, n, [&f](int32_t p) { return InterlaceColour{f.R + p, f.G + p, f.B + p}; });
  if (RetraceLeakOn(ctx)) RetraceLeakLanes(ctx, f, n);
  HighlightKneeLanes(ctx, f, n);
  StoreLineColour(f, s, n);
#else
  {
    LineSpanMemo<2, float> draw;
    for (int32_t p = 0; p < n; ++p) ChromaDropoutInSpan(ctx, s[p], draw);
  }
  for (int32_t p = 0; p < n; ++p) ChromaLumaNoise<Kernel8>(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) PictureLevelSag(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) Blanking(ctx, s[p]);
  MiddleStepsOverSpan(ctx, s, n);
  for (int32_t p = 0; p < n; ++p) ApplyRippleAndLineGain(ctx, s[p], s[p].tBase);
  if (ctx.interlaceMode > 0)
    InterlaceOverSpan<Kernel8>(ctx, s, n);
  if (RetraceLeakOn(ctx))
    for (int32_t p = 0; p < n; ++p) RetraceLeak<Kernel8>(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) HighlightKnee(ctx, s[p]);
#endif
}

}  // namespace kova
