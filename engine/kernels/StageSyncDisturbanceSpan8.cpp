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
#if KOVA_HAVE_HWY
#include "engine/lanes/LineJitterLanes.h"
#endif

namespace kova {

void StageSyncDisturbanceSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (ctx.rollEnabled)
    for (int32_t p = 0; p < n; ++p) VerticalRoll<Kernel8>(ctx, s[p], s[p].t);
  if (ctx.fieldShiftEnabled)
    for (int32_t p = 0; p < n; ++p) FieldShift(ctx, s[p], s[p].tBase);
  SyncTearOverSpan<Kernel8>(ctx, s, n);
#if KOVA_HAVE_HWY
  if (LineJitterOn(ctx)) {
    const LineJitterTerms terms = LineJitterTermsOf(ctx);
    const SyncKickTerms kickTerms = SyncKickTermsOf(ctx);
    LineSpanMemo<2, LineJitterDraws> draws;
    LineSpanMemo<1, SyncKickDraws> kick;
    auto drawsAt = [&](int32_t j, int32_t k) {
      return draws.Get({InputBits(j), InputBits(k)}, [&] { return LineJitterDrawsAt<Kernel8>(ctx, j, k); });
    };
    auto kickAt = [&](int32_t k2) {
      return kick.Get({InputBits(k2)}, [&] { return SyncKickDrawsAt<Kernel8>(ctx, k2); });
    };
    // The jitter's arithmetic in lanes around its draws, then each pixel's kick.
    LineJitterSpanValues v{};
    for (int32_t p = 0; p < n; ++p) {
      v.fy[p] = s[p].fy;
      v.tBase[p] = s[p].tBase;
      v.gL[p] = s[p].gL;
      v.wireSeverity[p] = s[p].wireSeverity;
      v.fx[p] = s[p].fx;
    }
    LineJitterSlotsInLanes(terms, v, size_t(n));
    for (int32_t p = 0; p < n; ++p) {
      const LineJitterDraws d = drawsAt(TruncToInt32(v.jf[p]), TruncToInt32(v.kf[p]));
      v.h00[p] = d.h00;
      v.h10[p] = d.h10;
      v.h01[p] = d.h01;
      v.h11[p] = d.h11;
      v.glitch[p] = d.glitch;
    }
    LineJitterMovesInLanes(terms, v, size_t(n));
    LineSpanMemo<4, SyncKickStrike> strike;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      q.fx = v.fx[p];
      const SyncKickStrike& k =
          strike.Get({InputBits(q.gL), InputBits(q.wireSeverity), InputBits(q.fieldRate), InputBits(q.tBase)},
                     [&] { return SyncKickStrikeOf(kickTerms, q, kickAt); });
      if (k.strikes) SyncKickMove(kickTerms, q, k.d);
    }
  }
#else
  LineJitterOverSpan<Kernel8>(ctx, s, n);
#endif
  for (int32_t p = 0; p < n; ++p) WarpSway(ctx, s[p]);
  SyncNoiseOverSpan<Kernel8>(ctx, s, n);
  for (int32_t p = 0; p < n; ++p) SyncChew<Kernel8>(ctx, s[p], s[p].tBase);
  for (int32_t p = 0; p < n; ++p) HeadSwitchBand<Kernel8>(ctx, s[p], s[p].tBase);
  {
    const float chance = RfSpikeChance(ctx);
    LineSpanMemo<2, RfSpikeDraws> draws;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      RfSpikesWith<Kernel8>(ctx, q, chance, draws.Get({InputBits(q.py), InputBits(q.tBase)}, [&] {
        return RfSpikeDrawsAt<Kernel8>(ctx, q.py, q.tBase, chance);
      }));
    }
  }
  for (int32_t p = 0; p < n; ++p) DegaussWobble(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) ResolutionQuantise(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) FieldOffset(s[p], ctx.fieldShiftEnabled);
  QualityJitterOverSpan<Kernel8>(ctx, s, n);
}

}  // namespace kova
