// Source reads one stage group took over a span that later groups of the same
// span read again at the same places: the signal path's ringing taps, two
// pixels either side of each pixel's place (fx − 2, fx − 1, fx + 1, fx + 2 on
// fy), which the encoding's cross (one pixel either side) and the beam skirt's
// nearest far taps (two pixels either side) read again while nothing moves the
// place in between.
//
// The 8-bit span renderer (FinishSpan8) owns one record for the span it
// renders, cleared as the span starts and reached through
// CurrentSpanKeptReads() while it renders (null otherwise: a stage run on
// states of its own finds none). The record holds the plain source samples of
// the places through the view they were read through, before any blue screen:
// a reader applies its pixel's blue screen when it uses a value, as a fresh
// read would. A reader takes them only where the span, the view and every
// pixel's place, bit for bit, are the ones they were read for.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/SamplerView.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/SignalPath.h"

namespace kova {

class SpanKeptReads {
 public:
  static constexpr size_t kWidth = size_t(kPixelSpanWidth);
  // The ringing's taps, in the order of kRingingTapOffsets.
  static constexpr size_t kLeft2 = 0, kLeft1 = 1, kRight1 = 2, kRight2 = 3;
  static_assert(kRingingTapOffsets[kLeft2] == -2.0f && kRingingTapOffsets[kLeft1] == -1.0f &&
                    kRingingTapOffsets[kRight1] == 1.0f && kRingingTapOffsets[kRight2] == 2.0f,
                "the kept taps lie one and two pixels either side");

  // Nothing kept.
  void Clear() { view_ = nullptr; }

  // The signal path's read blocks, block k of pixel i at k·kWidth + i, its
  // ringing taps the blocks kRingAt .. kRingAt + 3: the signal path reads
  // straight into them, then KeepRinging says for which span.
  static constexpr size_t kSignalBlocks = 9, kRingAt = 2;
  float* SignalReds() { return r_; }
  float* SignalGreens() { return g_; }
  float* SignalBlues() { return b_; }

  // Keeps the ringing taps of states s[0 .. n − 1], read into the signal
  // blocks through view at the places (fx[i], fy[i]) (i < kWidth, the places
  // past the span its last pixel's).
  void KeepRinging(const PixelState* s, int32_t n, const SamplerView* view, const float* fx, const float* fy) {
    states_ = s;
    n_ = n;
    view_ = view;
    std::memcpy(fx_, fx, sizeof fx_);
    std::memcpy(fy_, fy, sizeof fy_);
  }

  // Whether the ringing taps kept are those of states s[0 .. n − 1] through
  // view with pixel i's place (fx[i], fy[i]) the same bits as then, i < n.
  bool RingingKeptFor(const PixelState* s, int32_t n, const SamplerView* view, const float* fx,
                      const float* fy) const {
    return view_ != nullptr && view_ == view && states_ == s && n_ == n &&
           std::memcmp(fx_, fx, size_t(n) * sizeof(float)) == 0 &&
           std::memcmp(fy_, fy, size_t(n) * sizeof(float)) == 0;
  }

  // Tap k's samples of the span's pixels (kWidth of them; the ones past the
  // span its last pixel's); taps k and k + 1 lie next to each other.
  const float* Reds(size_t k) const { return r_ + (kRingAt + k) * kWidth; }
  const float* Greens(size_t k) const { return g_ + (kRingAt + k) * kWidth; }
  const float* Blues(size_t k) const { return b_ + (kRingAt + k) * kWidth; }

 private:
  const PixelState* states_ = nullptr;
  int32_t n_ = 0;
  const SamplerView* view_ = nullptr;
  alignas(64) float fx_[kWidth], fy_[kWidth];
  alignas(64) float r_[kSignalBlocks * kWidth], g_[kSignalBlocks * kWidth], b_[kSignalBlocks * kWidth];
};

// The record of the span the thread renders now; null while it renders none.
inline SpanKeptReads*& CurrentSpanKeptReads() {
  static thread_local SpanKeptReads* current = nullptr;
  return current;
}

// Makes record the thread's current one while the scope lasts (cleared: nothing
// kept yet), the one before it again afterwards.
class SpanKeptReadsScope {
 public:
  explicit SpanKeptReadsScope(SpanKeptReads& record) : before_(CurrentSpanKeptReads()) {
    record.Clear();
    CurrentSpanKeptReads() = &record;
  }
  ~SpanKeptReadsScope() { CurrentSpanKeptReads() = before_; }
  SpanKeptReadsScope(const SpanKeptReadsScope&) = delete;
  SpanKeptReadsScope& operator=(const SpanKeptReadsScope&) = delete;

 private:
  SpanKeptReads* before_;
};

}  // namespace kova
