// Source reads gathered over a span for the stage groups' span forms: a group
// first lists every position its stages will read for the span's pixels, then
// reads them all at once (a vector of positions at a time where the lane-wide
// read is built in), then hands each stage the samples it asked for. Every
// value is the one the pixel's own read gives (SampleViewUnits at the kernel's
// depth through the same view).
#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/base/SamplerView.h"
#include "engine/base/Samplers.h"
#include "engine/formats/PixelDepth.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/BilinearLanes.h"

namespace kova {

// The span's source view when the span can read in batches: the context's
// prepared view at depth D, which every pixel of the span settled on; else null
// (the pixels then read one at a time). Where the span renderer found the
// first pixel's view shared by all n (sameViewAhead), that view is the span's.
template <typename D>
inline const SamplerView* SpanSourceView(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  const SamplerView* view = PreparedSourceViewOf<D>(ctx);
  if (!view) return nullptr;
  if (n > 0 && s[0].sameViewAhead >= n) return s[0].sourceView == view ? view : nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (s[i].sourceView != view) return nullptr;
  return view;
}
inline const SamplerView* SpanSourceView8(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  return SpanSourceView<Depth8>(ctx, s, n);
}

// The source units of depth D at (xs[i], ys[i]) through view, i < n, channel by
// channel: a vector of positions at a time where the lane-wide read is built
// in, else one at a time (the same values). With a null, the reads skip the
// alpha (a quarter of the blend): for callers that use only the colour.
template <typename D>
inline void ReadViewUnits(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                          float* g, float* b) {
#if KOVA_HAVE_HWY
  if constexpr (std::is_same_v<D, Depth8>) {
    SampleUnits8Lanes(view, xs, ys, n, a, r, g, b);
    return;
  } else if constexpr (std::is_same_v<D, Depth16>) {
    SampleUnits16Lanes(view, xs, ys, n, a, r, g, b);
    return;
  } else if constexpr (std::is_same_v<D, DepthFloat>) {
    SampleUnitsFloatLanes(view, xs, ys, n, a, r, g, b);
    return;
  }
#endif
  SampleViewUnitsOrColoursAt<D>(view, xs, ys, n, a, r, g, b);
}
inline void ReadViewUnits8(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                           float* g, float* b) {
  ReadViewUnits<Depth8>(view, xs, ys, n, a, r, g, b);
}

// Up to kCapacity positions of a source of depth D, listed with Add (which gives
// the read's index), read together with ReadAll, then taken by index as plain
// source samples.
template <typename D, size_t kCapacity>
class SpanSourceReads {
 public:
  size_t Add(float x, float y) {
    xs_[count_] = x;
    ys_[count_] = y;
    return count_++;
  }
  size_t Count() const { return count_; }
  // width positions the caller writes in place from the index this gives (at
  // Xs() and Ys() + index), e.g. one tap of every pixel of the span: reads laid
  // out in blocks. Blocks of a multiple of 16 positions from a multiple of 16
  // start on 64-byte boundaries.
  size_t AddBlock(size_t width) {
    const size_t at = count_;
    count_ += width;
    return at;
  }
  float* Xs() { return xs_; }
  float* Ys() { return ys_; }

  void ReadAll(const SamplerView& view) { ReadViewUnits<D>(view, xs_, ys_, count_, a_, r_, g_, b_); }
  // The reds, greens and blues of reads first .. first + count - 1 only, without
  // their alpha: for reads taken through Reds, Greens and Blues alone (not
  // through Source or Signal).
  void ReadColours(const SamplerView& view, size_t first, size_t count) {
    ReadViewUnits<D>(view, xs_ + first, ys_ + first, count, nullptr, r_ + first, g_ + first, b_ + first);
  }
  // Reads first .. first + count - 1 with their alpha.
  void ReadSome(const SamplerView& view, size_t first, size_t count) {
    ReadViewUnits<D>(view, xs_ + first, ys_ + first, count, a_ + first, r_ + first, g_ + first, b_ + first);
  }

  // The red, green and blue of the reads, by index.
  const float* Reds() const { return r_; }
  const float* Greens() const { return g_; }
  const float* Blues() const { return b_; }

  // The source sample of read i (before any blue screen).
  WorkPixel Source(size_t i) const { return WorkPixel{a_[i], r_[i], g_[i], b_[i]}; }
  // Read i as pixel s's signal carries it (SampleSignal's value).
  WorkPixel Signal(const PixelState& s, size_t i) const { return UnderBlueScreen(s, Source(i)); }

 private:
  // The positions are left unset: the reads take positions below Count()
  // alone, every one written first (by Add, or by the caller into the block
  // AddBlock gave it).
  size_t count_ = 0;
  alignas(64) float xs_[kCapacity];
  alignas(64) float ys_[kCapacity];
  alignas(64) float a_[kCapacity];
  alignas(64) float r_[kCapacity];
  alignas(64) float g_[kCapacity];
  alignas(64) float b_[kCapacity];
};
template <size_t kCapacity>
using SpanSourceReads8 = SpanSourceReads<Depth8, kCapacity>;

}  // namespace kova
