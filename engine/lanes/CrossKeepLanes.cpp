/*
 * Turns separate r, g and b arrays into the four-float blocks in which each pixel state keeps its
 * neighbours. Pixels go four at a time through registers of four floats, then get their position
 * and taken flag; the leftovers go through the header's one-pixel form.
 */
#include "engine/lanes/CrossKeepLanes.h"

#include <cstddef>
#include <cstdint>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/CrossKeepLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

namespace {

constexpr size_t kCrossKeepSpan = size_t(kPixelSpanWidth);

// The floats of side k (0 left, 1 right, 2 above, 3 below) of a state's kept cross.
HWY_INLINE float* KeptSide(PixelState* s, size_t k) {
  // This steps from crossL in whole WorkPixels, so crossL, crossR, crossU and crossD must lie next
  // to each other in that order: k = 2 lands on crossU.
  return reinterpret_cast<float*>(reinterpret_cast<unsigned char*>(s) + offsetof(PixelState, crossL) +
                                  k * sizeof(WorkPixel));
}
}  // namespace

void KeepCrossBlocksVectors(const float* r, const float* g, const float* b, PixelState* s, int32_t n) {
  size_t i = 0;
#if HWY_TARGET != HWY_SCALAR
  // Exactly four lanes are used, however wide the target is, because one kept sample is four
  // floats. The one-lane target cannot hold that, so it leaves i at 0 and the last loop takes
  // every pixel.
  const hn::FixedTag<float, 4> d4;
  const hn::Repartition<uint64_t, decltype(d4)> d64;
  const auto zero = hn::Zero(d4);
  for (; i + 4 <= size_t(n); i += 4) {
    for (size_t k = 0; k < 4; ++k) {
      const size_t at = k * kCrossKeepSpan + i;
      const auto vr = hn::LoadU(d4, r + at), vg = hn::LoadU(d4, g + at), vb = hn::LoadU(d4, b + at);
      // (0, r) and (g, b) of pixels 0, 1 and of 2, 3; then each pixel's four floats.
      const auto ar01 = hn::BitCast(d64, hn::InterleaveLower(d4, zero, vr));
      const auto ar23 = hn::BitCast(d64, hn::InterleaveUpper(d4, zero, vr));
      const auto gb01 = hn::BitCast(d64, hn::InterleaveLower(d4, vg, vb));
      const auto gb23 = hn::BitCast(d64, hn::InterleaveUpper(d4, vg, vb));
      // Joining 64-bit halves keeps each pair whole: the lower halves of (0, r0, 0, r1) and (g0,
      // b0, g1, b1) give (0, r0, g0, b0), which is pixel 0, and the upper halves give pixel 1.
      hn::StoreU(hn::BitCast(d4, hn::InterleaveLower(d64, ar01, gb01)), d4, KeptSide(s + i, k));
      hn::StoreU(hn::BitCast(d4, hn::InterleaveUpper(d64, ar01, gb01)), d4, KeptSide(s + i + 1, k));
      hn::StoreU(hn::BitCast(d4, hn::InterleaveLower(d64, ar23, gb23)), d4, KeptSide(s + i + 2, k));
      hn::StoreU(hn::BitCast(d4, hn::InterleaveUpper(d64, ar23, gb23)), d4, KeptSide(s + i + 3, k));
    }
  }
  for (size_t p = 0; p < i; ++p) {
    s[p].crossX = s[p].fx;
    s[p].crossY = s[p].fy;
    s[p].crossTaken = true;
  }
#endif
  // With n = 10, the blocks cover pixels 0 to 7 and this loop does 8 and 9.
  for (; i < size_t(n); ++i) KeepCrossBlocksAt(r, g, b, s, int32_t(i));
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(KeepCrossBlocksVectors);

void KeepCrossBlocksLanes(const float* r, const float* g, const float* b, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(KeepCrossBlocksVectors)(r, g, b, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
