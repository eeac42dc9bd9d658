/*
 * Computes a vignette factor for each of m pixels from its q and four neighbouring colours, a
 * vector at a time. There is no scalar tail: the last vector may run past m, which is why the
 * arrays carry slack.
 */
#include "engine/lanes/LocalVignetteLanes.h"

#include <cstddef>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/LocalVignetteLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/LocalVignetteForm-inl.h"

void LocalVignetteFactorVectors(const float* red, const float* green, const float* blue, size_t m, const float* q,
                                float amount, float* v) {
  using D = hn::ScalableTag<float>;
  using Lane = VectorLane<D>;
  using V = Lane::V;
  const D d;
  for (size_t k = 0; k < m; k += hn::Lanes(d)) {
    V taps[4][3];
    for (size_t j = 0; j < 4; ++j) {
      // With m = 10 and 8 lanes, the vector at k = 8 takes left taps 8 to 15, of which 10 to 15
      // are already right taps; their factors land past m in v. Blocks start at multiples of m, so
      // the loads are unaligned.
      taps[j][0] = hn::LoadU(d, red + j * m + k);
      taps[j][1] = hn::LoadU(d, green + j * m + k);
      taps[j][2] = hn::LoadU(d, blue + j * m + k);
    }
    hn::StoreU(LocalVignetteFactorOf<Lane>(hn::LoadU(d, q + k), amount, taps[0], taps[1], taps[2], taps[3]), d,
               v + k);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(LocalVignetteFactorVectors);
// A 64-byte vector holds 16 floats, exactly the slack.
static_assert(HWY_MAX_BYTES / sizeof(float) <= kLocalVignetteLaneSlack, "a vector reads at most the slack past m");

void LocalVignetteFactorLanes(const float* red, const float* green, const float* blue, size_t m, const float* q,
                              float amount, float* v) {
  HWY_DYNAMIC_DISPATCH(LocalVignetteFactorVectors)(red, green, blue, m, q, amount, v);
}

}  // namespace kova
#endif  // HWY_ONCE
