// The local vignette over a span's states: the four samples of every pixel in
// the tube's outer ring read together through the span's source view (else one
// at a time), each pixel ending as ApplyLocalVignette leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/LocalVignette.h"

namespace kova {

template <typename K>
inline void ApplyLocalVignetteOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  float q[kPixelSpanWidth], amount[kPixelSpanWidth];
  bool on[kPixelSpanWidth];
  size_t first[kPixelSpanWidth];
  SpanSourceReads<typename K::Depth, size_t(kPixelSpanWidth) * 4> reads;
  for (int32_t p = 0; p < n; ++p) {
    on[p] = LocalVignetteRing(ctx, s[p], q[p], amount[p]);
    if (!on[p]) continue;
    first[p] = reads.Count();
    for (int k = 0; k < 4; ++k) {
      float x, y;
      LocalVignetteTap(s[p], k, x, y);
      reads.Add(x, y);
    }
  }
  if (reads.Count() == 0) return;
  const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n);
  if (!view) {
    for (int32_t p = 0; p < n; ++p)
      if (on[p]) ApplyLocalVignette<K>(ctx, s[p]);
    return;
  }
  reads.ReadAll(*view);
  for (int32_t p = 0; p < n; ++p) {
    if (!on[p]) continue;
    const size_t i = first[p];
    MixLocalVignette(s[p], q[p], amount[p], reads.Signal(s[p], i), reads.Signal(s[p], i + 1),
                     reads.Signal(s[p], i + 2), reads.Signal(s[p], i + 3));
  }
}

}  // namespace kova
