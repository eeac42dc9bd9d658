// The 8-bit kernel's sync disturbances over a span of a row: each step runs over
// all the span's pixels before the next starts (a pixel's steps only ever read
// its own state), and the draws that read only the row, a band of rows or the
// time are taken once while their inputs stay the same bits, and the values
// that read only the context once a span. Every pixel ends exactly as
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
  for (int32_t p = 0; p < n; ++p) SyncChew<Kernel8>(ctx, s[p], s[p].tBase);
  for (int32_t p = 0; p < n; ++p) HeadSwitchBand<Kernel8>(ctx, s[p], s[p].tBase);
  RfSpikesOverSpan<Kernel8>(ctx, s, n, &PixelState::tBase);
  for (int32_t p = 0; p < n; ++p) DegaussWobble(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) ResolutionQuantise(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) FieldOffset(s[p], ctx.fieldShiftEnabled);
  QualityJitterOverSpan<Kernel8>(ctx, s, n);
}

}  // namespace kova
