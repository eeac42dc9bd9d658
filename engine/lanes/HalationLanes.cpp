/*
 * Runs the halation formula on a span of pixel states, a vector of pixels at a time. For each
 * vector the four taps' colours are gathered from the caller's arrays and handed to HalationOf
 * with the pixels' own colour, which OverSpanStateLanes writes back to the states. HalationLanes
 * picks the build for the running processor.
 */
#include "engine/lanes/HalationLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/Halation.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/HalationLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/HalationForm-inl.h"

void HalationVectors(const HalationTerms& k, const float* red, const float* green, const float* blue, PixelState* s,
                     int32_t n) {
  OverSpanStateLanes(s, n, [&](const SpanStateLanes<SpanLaneTag>& f, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    SpanLanes taps[4][3];
    // taps is indexed by tap, then channel. Pixel 3's tap 2 comes from entry 4 × 3 + 2 = 14.
    for (int32_t i = 0; i < 4; ++i) {
      taps[i][0] = f.Entry(red, 4, i);
      taps[i][1] = f.Entry(green, 4, i);
      taps[i][2] = f.Entry(blue, 4, i);
    }
    HWY_NAMESPACE::HalationOf<SpanLaneOps>(k, taps, r, g, b);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(HalationVectors);

void HalationLanes(const HalationTerms& k, const float* red, const float* green, const float* blue, PixelState* s,
                   int32_t n) {
  HWY_DYNAMIC_DISPATCH(HalationVectors)(k, red, green, blue, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
