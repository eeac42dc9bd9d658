/*
 * Multiplies each pixel's red, green and blue in place by shutter factors worked out from its
 * exposure window and three pulses, a vector of pixels per step. The wrapper returns early on an
 * empty span and otherwise calls the loop built for the running processor.
 */
#include "engine/lanes/CameraShutterLanes.h"

#include <algorithm>
#include <cstddef>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/CameraShutterLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/ShutterFactorForm-inl.h"

void CameraShutterVectors(const CameraShutterLaneTerms& terms, CameraShutterSpanArrays& a, size_t n) {
  using L = SpanLaneOps;
  const SpanLaneTag d;
  float* colour[3] = {a.r, a.g, a.b};
  for (size_t i = 0; i < n; i += hn::Lanes(d)) {
    const SpanLanes open = LoadSpanLanes(a.open + i), close = LoadSpanLanes(a.close + i);
    const SpanLanes pulse[3] = {LoadSpanLanes(a.pulse[0] + i), LoadSpanLanes(a.pulse[1] + i),
                                LoadSpanLanes(a.pulse[2] + i)};
    // Kept across the channels of one vector: with tau {2, 2, 5} it is worked out for red, reused
    // for green and worked out anew for blue. A NaN tau equals nothing, so it is worked out again.
    SpanLanes factor = 0.0f;
    for (int c = 0; c < 3; ++c) {
      // A channel whose decay is the one before's has its factor.
      if (c == 0 || !(terms.tau[c] == terms.tau[c - 1]))
        factor = ShutterPulsesFactorOf<L>(open, close, pulse, terms.tau[c], terms.S, terms.P, terms.strength);
      // The last vector may write past n, e.g. entries 10 and 11 with n 10 and 4 lanes, so n must
      // not exceed the arrays' width. The aligned store relies on i moving by whole vectors.
      hn::Store((LoadSpanLanes(colour[c] + i) * factor).v, d, colour[c] + i);
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(CameraShutterVectors);

void CameraShutterLanes(const CameraShutterLaneTerms& terms, CameraShutterSpanArrays& a, size_t n) {
  if (n == 0) return;
  HWY_DYNAMIC_DISPATCH(CameraShutterVectors)(terms, a, n);
}

}  // namespace kova
#endif  // HWY_ONCE
