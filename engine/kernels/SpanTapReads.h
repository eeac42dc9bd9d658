// A few source taps of some of a span's pixels, read together: the stages that
// read their pixel's signal (or plain source) at small offsets one position at
// a time list every tap of every pixel that reads, read them all through the
// span's view (a vector of positions at a time where the lane-wide read is
// built in), then take each sample. Without a span view every tap is read one
// at a time; the values are the same either way.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"

namespace kova {

// What a tap reads: the pixel's signal (SampleSignal, under its blue screen) or
// the plain source (SamplePixelSource).
enum class SpanTapKind { kSignal, kSource };

// For each pixel s[which[j]], j < m (which in increasing order, all < n; a null
// which lists every pixel, m = n), the
// kTaps positions place(j, k, x, y) gives for k < kTaps are read and handed to
// take(j, k, sample) once every tap is read (in the order of j, then k), the
// sample's alpha 0. The signal is read under each pixel's blue screen as it
// stands now.
template <typename K, size_t kTaps, typename Place, typename Take>
inline void ReadSpanTaps(const KOVARenderContext& ctx, const PixelState* s, int32_t n, const int32_t* which,
                         int32_t m, SpanTapKind kind, Place place, Take take) {
  if (m <= 0) return;
  if (const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n)) {
    SpanSourceReads<typename K::Depth, kTaps * size_t(kPixelSpanWidth)> reads;
    for (int32_t j = 0; j < m; ++j)
      for (size_t k = 0; k < kTaps; ++k) {
        float x, y;
        place(j, k, x, y);
        reads.Add(x, y);
      }
    reads.ReadColours(*view, 0, reads.Count());
    const float *r = reads.Reds(), *g = reads.Greens(), *b = reads.Blues();
    size_t at = 0;
    if (kind == SpanTapKind::kSource) {
      for (int32_t j = 0; j < m; ++j)
        for (size_t k = 0; k < kTaps; ++k, ++at) take(j, k, WorkPixel{0.0f, r[at], g[at], b[at]});
      return;
    }
    for (int32_t j = 0; j < m; ++j) {
      const PixelState& q = s[which ? which[j] : j];
      for (size_t k = 0; k < kTaps; ++k, ++at) take(j, k, UnderBlueScreen(q, WorkPixel{0.0f, r[at], g[at], b[at]}));
    }
    return;
  }
  for (int32_t j = 0; j < m; ++j) {
    const PixelState& q = s[which ? which[j] : j];
    for (size_t k = 0; k < kTaps; ++k) {
      float x, y;
      place(j, k, x, y);
      WorkPixel v = kind == SpanTapKind::kSignal ? SampleSignal<K>(ctx, q, x, y) : SamplePixelSource<K>(ctx, q, x, y);
      v.a = 0.0f;
      take(j, k, v);
    }
  }
}

}  // namespace kova
