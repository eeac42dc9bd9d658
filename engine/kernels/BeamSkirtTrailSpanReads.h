// The signal reads of one stage over a span of pixels, gathered into one list
// and taken together: 8-bit ones a vector of positions at a time where the
// lane-wide source read is built in and every pixel of the list reads through
// the same prepared view, else (and 16-bit ones) one at a time. Every read gives what SampleSignal gives
// for its pixel at its position (the pixel's blue screen included); its alpha
// only where the list holds a read the pixel keeps whole (KeepAlpha: the
// crosses), else 0 (the other stages use only the colour).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/BlueScreenSpanLanes.h"

namespace kova {

class BeamSkirtTrailSpanReads {
 public:
  // Enough for every read of the group over a whole span at once: the cross
  // (4 a pixel), the beam skirt's farthest reach (ten far taps), the diffusion
  // ring (8), the power-up split and the chromatic aberration (2 each).
  static constexpr size_t kReadsAPixel = 4 + 10 + 8 + 2 + 2;
  static constexpr size_t kCapacity = kReadsAPixel * size_t(kPixelSpanWidth);

  size_t Count() const { return count_; }
  bool HasRoomFor(size_t more) const { return count_ + more <= kCapacity; }
  void Clear() {
    count_ = 0;
    alpha_ = false;
    keptRuns_ = 0;
  }
  // The reads' alpha is wanted (a read whose sample the pixel keeps whole).
  void KeepAlpha() { alpha_ = true; }
  // Drops the reads added from index first on.
  void DropFrom(size_t first) { count_ = first; }

  // Adds a read of pixel s[pixel]'s signal at (x, y); returns its index.
  size_t Add(int32_t pixel, float x, float y) {
    owner_[count_] = uint8_t(pixel);
    x_[count_] = x;
    y_[count_] = y;
    return count_++;
  }

  // Adds `rows` reads of each pixel s[i], i = 0 .. n - 1: row k's read of
  // pixel i at first + k·n + i, where first is returned; their positions are
  // then written through X() and Y().
  size_t AddSpanRows(int32_t n, size_t rows) {
    const size_t first = count_;
    for (size_t k = 0; k < rows; ++k) {
      // The whole run of pixel numbers copied (into the slack past the capacity at the end), n of it kept.
      std::memcpy(owner_ + count_, kPixelNumbers.data(), kPixelNumbers.size());
      count_ += size_t(n);
    }
    return first;
  }
  float* X() { return x_; }
  float* Y() { return y_; }

  // Reads first .. first + count − 1 (listed already) given instead of read:
  // r, g, b hold the plain source samples (before any blue screen) of their
  // positions through the span's view, as reading them there gives. Read
  // copies them (the blue screen then applied as to the others) when it reads
  // through that view, and reads them afresh otherwise. Their alpha is 0: for
  // reads whose colour alone is used. At most kKeptRuns runs, in increasing
  // order, none overlapping.
  static constexpr size_t kKeptRuns = 2;
  bool CanTakeKept() const { return keptRuns_ < kKeptRuns; }
  void TakeKept(size_t first, size_t count, const SamplerView* view, const float* r, const float* g,
                const float* b) {
    kept_[keptRuns_++] = KeptRun{first, count, view, r, g, b};
  }

  // Takes every read added since the last Clear at kernel K's depth (the
  // 8-bit kernel's unless told); s[0 .. n - 1] is the span's states the pixel
  // numbers count in.
  template <typename K = Kernel8>
  void Read(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
    if (count_ == 0) return;
    // Every pixel of the span through one view (the owners of the reads are among
    // them): the reads taken together; else each through its own pixel.
    if (const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n)) {
      size_t at = 0;
      for (size_t j = 0; j < keptRuns_; ++j) {
        const KeptRun& run = kept_[j];
        if (run.view != view) continue;
        ReadViewRange<typename K::Depth>(*view, at, run.first);
        std::memcpy(r_ + run.first, run.r, run.count * sizeof(float));
        std::memcpy(g_ + run.first, run.g, run.count * sizeof(float));
        std::memcpy(b_ + run.first, run.b, run.count * sizeof(float));
        if (alpha_) std::memset(a_ + run.first, 0, run.count * sizeof(float));
        at = run.first + run.count;
      }
      ReadViewRange<typename K::Depth>(*view, at, count_);
    } else {
      for (size_t k = 0; k < count_; ++k) {
        const WorkPixel p = SamplePixelSource<K>(ctx, s[owner_[k]], x_[k], y_[k]);
        a_[k] = p.a;
        r_[k] = p.r;
        g_[k] = p.g;
        b_[k] = p.b;
      }
    }
    if (!SpanUnderBlueScreen(s, n)) return;
    for (size_t k = 0; k < count_; ++k) {
      const PixelState& p = s[owner_[k]];
      if (!(p.blueWeight > 0.0f)) continue;
      const WorkPixel c = UnderBlueScreen(p, At(k));
      r_[k] = c.r;
      g_[k] = c.g;
      b_[k] = c.b;
    }
  }

  WorkPixel At(size_t k) const { return WorkPixel{alpha_ ? a_[k] : 0.0f, r_[k], g_[k], b_[k]}; }
  float Red(size_t k) const { return r_[k]; }
  float Green(size_t k) const { return g_[k]; }
  float Blue(size_t k) const { return b_[k]; }
  const float* Reds() const { return r_; }
  const float* Greens() const { return g_; }
  const float* Blues() const { return b_; }

 private:
  // Reads from .. to − 1 through view.
  template <typename D>
  void ReadViewRange(const SamplerView& view, size_t from, size_t to) {
    if (to <= from) return;
    ReadViewUnits<D>(view, x_ + from, y_ + from, to - from, alpha_ ? a_ + from : nullptr, r_ + from, g_ + from,
                     b_ + from);
  }

  struct KeptRun {
    size_t first, count;
    const SamplerView* view;
    const float *r, *g, *b;
  };
  KeptRun kept_[kKeptRuns];
  size_t keptRuns_ = 0;
  size_t count_ = 0;
  bool alpha_ = false;
  alignas(64) float x_[kCapacity];
  alignas(64) float y_[kCapacity];
  alignas(64) float a_[kCapacity];
  alignas(64) float r_[kCapacity];
  alignas(64) float g_[kCapacity];
  alignas(64) float b_[kCapacity];
  // 0, 1, 2, ... up to the span's last pixel.
  static constexpr std::array<uint8_t, kPixelSpanWidth> kPixelNumbers = [] {
    std::array<uint8_t, kPixelSpanWidth> numbers{};
    for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = uint8_t(i);
    return numbers;
  }();
  static_assert(kPixelSpanWidth <= 256, "a span's pixel numbers fit a byte");
  uint8_t owner_[kCapacity + kPixelSpanWidth];
};

}  // namespace kova
