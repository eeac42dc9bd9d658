/*
 * Mixes the beam smear into a span's colours, a vector of pixels at a time. Highway compiles the
 * kernel once for each target it builds, and BeamSmearLanes, compiled a single time, picks the one
 * for the running processor and hands its arguments on unchanged.
 */
#include "engine/lanes/BeamSmearLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each target, so it must name this very source.
#define HWY_TARGET_INCLUDE "engine/lanes/BeamSmearLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/BeamSmearForm-inl.h"

void BeamSmearVectors(float gain, const float* red, const float* green, const float* blue, PixelState* s,
                      int32_t n) {
  // The signal taken per pixel (the lanes past the span repeat its last one).
  OverSpanStateLanes(s, n, [&](const SpanStateLanes<SpanLaneTag>& f, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    // The mixed colour leaves through r, g and b, which are references; the three signal arrays
    // are only read.
    HWY_NAMESPACE::BeamSmearMixOf<SpanLaneOps>(gain, SpanLanes(f.Entry(red)), SpanLanes(f.Entry(green)),
                                               SpanLanes(f.Entry(blue)), r, g, b);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(BeamSmearVectors);

void BeamSmearLanes(float gain, const float* red, const float* green, const float* blue, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(BeamSmearVectors)(gain, red, green, blue, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
