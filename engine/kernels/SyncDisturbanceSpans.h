// The sync disturbances' draws over the pixels of a span: the steps whose hashes
// read only the row, a band of rows or the time, run over s[0 .. n - 1] with
// each draw taken once while its inputs stay the same bits. Each pixel ends as
// the step's one-pixel form (SyncTear, LineJitter with its sync kick,
// SyncNoise; engine/stages/SyncDisturbance.h) leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

// Each pixel's step with its draw from the memo is inlined into the loop.
#define KOVA_SYNC_SPAN_INLINE inline __attribute__((flatten))

// SyncTear<K> on every pixel.
template <typename K>
KOVA_SYNC_SPAN_INLINE void SyncTearOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!SyncTearOn(ctx)) return;
  LineSpanMemo<2, SyncTearDraw> draw;
  for (int32_t p = 0; p < n; ++p) {
    SyncTearWith(ctx, s[p], [&](int32_t idx, float tb) {
      return draw.Get({InputBits(idx), InputBits(tb)}, [&] { return SyncTearDrawAt<K>(ctx, idx, tb); });
    });
  }
}

// LineJitter<K> (the jitter, then the sync kick) on every pixel.
template <typename K>
KOVA_SYNC_SPAN_INLINE void LineJitterOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (!LineJitterOn(ctx)) return;
  LineSpanMemo<2, LineJitterDraws> draws;
  LineSpanMemo<1, SyncKickDraws> kick;
  for (int32_t p = 0; p < n; ++p) {
    LineJitterWith(ctx, s[p], [&](int32_t j, int32_t k) {
      return draws.Get({InputBits(j), InputBits(k)}, [&] { return LineJitterDrawsAt<K>(ctx, j, k); });
    });
    SyncKickWith(ctx, s[p], [&](int32_t k2) {
      return kick.Get({InputBits(k2)}, [&] { return SyncKickDrawsAt<K>(ctx, k2); });
    });
  }
}

// SyncNoise<K> on every pixel.
template <typename K>
KOVA_SYNC_SPAN_INLINE void SyncNoiseOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, float> shift;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    q.fx = q.fx + shift.Get({InputBits(q.py), InputBits(q.pf)}, [&] { return SyncNoiseShift<K>(ctx, q.py, q.pf); });
  }
}

// QualityJitter<K> on one pixel of a span, its line draw taken from the memo.
template <typename K>
inline void QualityJitterInSpan(const KOVARenderContext& ctx, PixelState& q, LineSpanMemo<2, float>& draw) {
  QualityJitterWith(ctx, q, draw.Get({InputBits(q.py), InputBits(q.t)}, [&] {
    return QualityJitterDraw<K>(ctx, q.py, q.t);
  }));
}

#undef KOVA_SYNC_SPAN_INLINE

}  // namespace kova
