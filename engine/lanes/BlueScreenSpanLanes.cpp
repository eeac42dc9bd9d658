/*
 * Scans a span of pixel states for a blueWeight above zero, a vector of pixels per step, and
 * reduces the lanes to one bool. The loop is compiled once for each processor target by including
 * the source again; the wrapper at the end is compiled once and picks a version at run time.
 */
#include "engine/lanes/BlueScreenSpanLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BlueScreenSpanLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"

using BlueScreenTag = hn::CappedTag<float, kPixelSpanWidth>;

bool AnyUnderBlueScreenVectors(const PixelState* s, int32_t n) {
  const BlueScreenTag df;
  const auto zero = hn::Zero(df);
  auto any = hn::Lt(zero, zero);
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(df)) {
    const SpanStateLanes<BlueScreenTag> p(s, n, i);
    // Lanes past n take part too, so the loader must not show a weight above zero there that no
    // pixel has.
    any = hn::Or(any, hn::Gt(p.At(offsetof(PixelState, blueWeight)), zero));
  }
  return !hn::AllFalse(df, any);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(AnyUnderBlueScreenVectors);

bool AnyUnderBlueScreenLanes(const PixelState* s, int32_t n) {
  return HWY_DYNAMIC_DISPATCH(AnyUnderBlueScreenVectors)(s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
