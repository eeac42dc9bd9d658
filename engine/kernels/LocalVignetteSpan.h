// The local-contrast vignette over the pixels of a span: the four samples of
// every pixel the vignette reaches listed and read together (their positions
// do not depend on the colour), then each pixel's vignette from its own.
// Every pixel ends as ApplyLocalVignette leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/LocalVignette.h"

namespace kova {

// Static: each kernel's file gets its own copy, inlined like its own functions.
template <typename K>
static void LocalVignetteOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float amount = LocalVignetteAmount(ctx);
  if (amount == 0.0f) return;
  const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) ApplyLocalVignette<K>(ctx, s[i]);
    return;
  }
  SpanSourceReads<typename K::Depth, size_t(kPixelSpanWidth) * 4> reads;
  float q[kPixelSpanWidth];
  size_t first[kPixelSpanWidth];
  bool reaches[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    q[i] = LocalVignetteRing(s[i]);
    reaches[i] = LocalVignetteReaches(q[i], amount);
    if (!reaches[i]) continue;
    for (int32_t j = 0; j < 4; ++j) {
      float x, y;
      LocalVignetteTapAt(s[i], j, x, y);
      const size_t at = reads.Add(x, y);
      if (j == 0) first[i] = at;
    }
  }
  if (reads.Count() == 0) return;
  reads.ReadAll(*view);
  for (int32_t i = 0; i < n; ++i) {
    if (!reaches[i]) continue;
    const PixelState& p = s[i];
    const size_t f = first[i];
    LocalVignetteFrom(s[i], q[i], amount, reads.Signal(p, f), reads.Signal(p, f + 1), reads.Signal(p, f + 2),
                      reads.Signal(p, f + 3));
  }
}

}  // namespace kova
