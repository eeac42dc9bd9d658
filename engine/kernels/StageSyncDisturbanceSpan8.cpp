// The 8-bit kernel's sync disturbances over a span of a row: each step runs over
// all the span's pixels before the next starts (a pixel's steps only ever read
// its own state), and the draws that read only the row, a band of rows or the
// time are taken once while their inputs stay the same bits, and the values
// that read only the context once a span, and the steps the settings leave
// off skipped for the whole span. Every pixel ends exactly as
// StageSyncDisturbance leaves it.
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

void StageSyncDisturbanceSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  VerticalRollOverSpan<Kernel8>(ctx, s, n, &PixelState::t);
  if (ctx.fieldShiftEnabled)
    for (int32_t p = 0; p < n; ++p) FieldShift(ctx, s[p], s[p].tBase);
  SyncTearOverSpan<Kernel8>(ctx, s, n);
  LineJitterOverSpan<Kernel8>(ctx, s, n);
  WarpSwayOverSpan(ctx, s, n);
  SyncNoiseOverSpan<Kernel8>(ctx, s, n);
  if (SyncChewOn(ctx)) {
    LineSpanMemo<2, float> chew;
    for (int32_t p = 0; p < n; ++p) {
      const int32_t py = s[p].py;
      const float tb = s[p].tBase;
      SyncChewWith(ctx, s[p], [&] {
        return chew.Get({InputBits(py), InputBits(tb)}, [&] { return SyncChewDraw<Kernel8>(ctx, py, tb); });
      });
    }
  }
  if (HeadSwitchBandOn(ctx)) {
    LineSpanMemo<2, float> band;
    for (int32_t p = 0; p < n; ++p) {
      const int32_t py = s[p].py;
      const float tb = s[p].tBase;
      HeadSwitchBandWith(ctx, s[p], tb,
                         band.Get({InputBits(py), InputBits(tb)}, [&] { return HeadSwitchBandDraw<Kernel8>(ctx, py, tb); }));
    }
  }
  RfSpikesOverSpan<Kernel8>(ctx, s, n, &PixelState::tBase);
  if (DegaussWobbleOn(ctx)) {
    LineSpanMemo<1, float> wave;
    for (int32_t p = 0; p < n; ++p) {
      const float t = s[p].t;
      DegaussWobbleWith(ctx, s[p], wave.Get({InputBits(t)}, [&] { return DegaussWobbleTimeWave(t); }));
    }
  }
  if (ctx.drsEnabled)
    for (int32_t p = 0; p < n; ++p) ResolutionQuantise(ctx, s[p]);
  if (ctx.fieldShiftEnabled)
    for (int32_t p = 0; p < n; ++p) FieldOffset(s[p], true);
  QualityJitterOverSpan<Kernel8>(ctx, s, n);
}

}  // namespace kova
