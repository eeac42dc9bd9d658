// A few source taps of some of a span's pixels laid out tap by tap in blocks:
// tap k of place j (of m places) at k × m + j. The caller writes the positions
// straight into the arrays, the taps are read together through the span's view
// and the caller takes the channels from the arrays by the same index: no call
// a tap (SpanTapReads.h's ReadSpanTaps hands each tap to a callback instead).
// The values are those SampleSignal gives each pixel, alpha aside.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/base/SamplerView.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"

namespace kova {

// Up to four taps of each of up to a span of places: their positions (x, y),
// then the signal read there (r, g, b).
struct SpanTapBlocks {
  static constexpr size_t kCapacity = 4 * size_t(kPixelSpanWidth);
  alignas(64) float x[kCapacity], y[kCapacity], r[kCapacity], g[kCapacity], b[kCapacity];
};

// The plain source samples of the blocks (taps k < taps of the places j < m,
// of pixel s[which[j]], s[j] with a null which) put under the blue screens of
// the pixels that carry one.
inline void PutSpanTapBlocksUnderBlueScreen(const PixelState* s, const int32_t* which, int32_t m, size_t taps,
                                            SpanTapBlocks& t) {
  const size_t stride = size_t(m);
  for (int32_t j = 0; j < m; ++j) {
    const PixelState& q = s[which ? which[j] : j];
    if (!(q.blueWeight > 0.0f)) continue;
    for (size_t k = 0, at = size_t(j); k < taps; ++k, at += stride) {
      const WorkPixel v = UnderBlueScreen(q, WorkPixel{0.0f, t.r[at], t.g[at], t.b[at]});
      t.r[at] = v.r, t.g[at] = v.g, t.b[at] = v.b;
    }
  }
}

// The signal of pixel s[which[j]] (s[j] with a null which) at each of its taps
// k < taps (at most 4), j < m, read through view, the span's source view
// (SpanSourceView), and then put under the blue screens of the pixels that
// carry one; with a null view one tap at a time.
template <typename K>
inline void ReadSpanTapBlocks(const KOVARenderContext& ctx, const SamplerView* view, const PixelState* s,
                              const int32_t* which, int32_t m, size_t taps, SpanTapBlocks& t) {
  if (m <= 0) return;
  const size_t stride = size_t(m);
  if (view) {
    ReadViewUnits<typename K::Depth>(*view, t.x, t.y, taps * stride, nullptr, t.r, t.g, t.b);
    PutSpanTapBlocksUnderBlueScreen(s, which, m, taps, t);
    return;
  }
  for (int32_t j = 0; j < m; ++j) {
    const PixelState& q = s[which ? which[j] : j];
    for (size_t k = 0, at = size_t(j); k < taps; ++k, at += stride) {
      const WorkPixel v = SampleSignal<K>(ctx, q, t.x[at], t.y[at]);
      t.r[at] = v.r, t.g[at] = v.g, t.b[at] = v.b;
    }
  }
}

// Tap at of the blocks as a sample (alpha 0).
inline WorkPixel SpanTapBlockAt(const SpanTapBlocks& t, size_t at) { return WorkPixel{0.0f, t.r[at], t.g[at], t.b[at]}; }

}  // namespace kova
