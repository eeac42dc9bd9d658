// The 8-bit kernel's sync disturbances over a span of a row: each step runs over
// all the span's pixels before the next starts (a pixel's steps only ever read
// its own state), and the draws that read only the row, a band of rows or the
// time are taken once while their inputs stay the same bits, and the values
// that read only the context once a span, and the steps the settings leave
// off skipped for the whole span. Every pixel ends exactly as
// StageSyncDisturbance leaves it. Where all the span's pixels share their
// row and times (the usual span: one row of one frame), the sync noise, sync
// chew, head-switch band, RF spikes, degauss wobble and quality jitter take
// their row's draws and waves once for the span.
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

namespace {

// Whether every pixel of the span has the first's row, t, tBase and posterised
// frame (by their bits): the inputs of the row draws below.
bool SyncSpanSharesRowAndTimes(const PixelState* s, int32_t n) {
  const int32_t py = s[0].py, pf = s[0].pf;
  const uint32_t t = InputBits(s[0].t), tBase = InputBits(s[0].tBase);
  bool same = true;
  for (int32_t p = 1; p < n; ++p)
    same = same && s[p].py == py && s[p].pf == pf && InputBits(s[p].t) == t && InputBits(s[p].tBase) == tBase;
  return same;
}

}  // namespace

void StageSyncDisturbanceSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // No step below changes a pixel's row or times.
  const bool shared = n > 0 && SyncSpanSharesRowAndTimes(s, n);
  VerticalRollOverSpan<Kernel8>(ctx, s, n, &PixelState::t);
  if (ctx.fieldShiftEnabled)
    for (int32_t p = 0; p < n; ++p) FieldShift(ctx, s[p], s[p].tBase);
  SyncTearOverSpan<Kernel8>(ctx, s, n);
  LineJitterOverSpan<Kernel8>(ctx, s, n);
  WarpSwayOverSpan(ctx, s, n);
  if (shared) {
    const float shift = SyncNoiseShift<Kernel8>(ctx, s[0].py, s[0].pf);
    for (int32_t p = 0; p < n; ++p) s[p].fx = s[p].fx + shift;
  } else {
    SyncNoiseOverSpan<Kernel8>(ctx, s, n);
  }
  if (SyncChewOn(ctx)) {
    if (shared) {
      const float draw = SyncChewDraw<Kernel8>(ctx, s[0].py, s[0].tBase);
      for (int32_t p = 0; p < n; ++p) SyncChewWith(ctx, s[p], [&] { return draw; });
    } else {
      LineSpanMemo<2, float> chew;
      for (int32_t p = 0; p < n; ++p) {
        const int32_t py = s[p].py;
        const float tb = s[p].tBase;
        SyncChewWith(ctx, s[p], [&] {
          return chew.Get({InputBits(py), InputBits(tb)}, [&] { return SyncChewDraw<Kernel8>(ctx, py, tb); });
        });
      }
    }
  }
  if (HeadSwitchBandOn(ctx)) {
    if (shared) {
      const float tb = s[0].tBase, draw = HeadSwitchBandDraw<Kernel8>(ctx, s[0].py, tb);
      for (int32_t p = 0; p < n; ++p) HeadSwitchBandWith(ctx, s[p], tb, draw);
    } else {
      LineSpanMemo<2, float> band;
      for (int32_t p = 0; p < n; ++p) {
        const int32_t py = s[p].py;
        const float tb = s[p].tBase;
        HeadSwitchBandWith(
            ctx, s[p], tb,
            band.Get({InputBits(py), InputBits(tb)}, [&] { return HeadSwitchBandDraw<Kernel8>(ctx, py, tb); }));
      }
    }
  }
  if (shared) {
    const float chance = RfSpikeChance(ctx);
    const RfSpikeDraws d = RfSpikeDrawsAt<Kernel8>(ctx, s[0].py, s[0].tBase, chance);
    if (d.spikes)
      for (int32_t p = 0; p < n; ++p) RfSpikesWith<Kernel8>(ctx, s[p], chance, d);
  } else {
    RfSpikesOverSpan<Kernel8>(ctx, s, n, &PixelState::tBase);
  }
  if (DegaussWobbleOn(ctx)) {
    if (shared) {
      const float wave = DegaussWobbleTimeWave(s[0].t);
      for (int32_t p = 0; p < n; ++p) DegaussWobbleWith(ctx, s[p], wave);
    } else {
      LineSpanMemo<1, float> wave;
      for (int32_t p = 0; p < n; ++p) {
        const float t = s[p].t;
        DegaussWobbleWith(ctx, s[p], wave.Get({InputBits(t)}, [&] { return DegaussWobbleTimeWave(t); }));
      }
    }
  }
  if (ctx.drsEnabled)
    for (int32_t p = 0; p < n; ++p) ResolutionQuantise(ctx, s[p]);
  if (ctx.fieldShiftEnabled)
    for (int32_t p = 0; p < n; ++p) FieldOffset(s[p], true);
  if (shared) {
    const float draw = QualityJitterDraw<Kernel8>(ctx, s[0].py, s[0].t);
    for (int32_t p = 0; p < n; ++p) QualityJitterWith(ctx, s[p], draw);
  } else {
    QualityJitterOverSpan<Kernel8>(ctx, s, n);
  }
}

}  // namespace kova
