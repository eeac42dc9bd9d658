#include "engine/lanes/ScreenMaskLanes.h"

#include <cstddef>

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/ScreenMaskLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void ScreenMaskTapVectors(const float* nx, const float* ny, size_t n, float ox, float oy, float scale, float* u,
                          float* v, float* q) {
  const hn::ScalableTag<float> d;
  const auto s = hn::Set(d, scale), dx = hn::Set(d, ox), dy = hn::Set(d, oy);
  for (size_t i = 0; i < n; i += hn::Lanes(d)) {
    const auto a = hn::Div(hn::Abs(hn::Add(hn::LoadU(d, nx + i), dx)), s);
    const auto b = hn::Div(hn::Abs(hn::Add(hn::LoadU(d, ny + i), dy)), s);
    hn::StoreU(a, d, u + i);
    hn::StoreU(b, d, v + i);
    const auto a4 = hn::Mul(hn::Mul(hn::Mul(a, a), a), a), b4 = hn::Mul(hn::Mul(hn::Mul(b, b), b), b);
    hn::StoreU(hn::Add(a4, b4), d, q + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(ScreenMaskTapVectors);

void ScreenMaskTapLanes(const float* nx, const float* ny, size_t n, float ox, float oy, float scale, float* u,
                        float* v, float* q) {
  HWY_DYNAMIC_DISPATCH(ScreenMaskTapVectors)(nx, ny, n, ox, oy, scale, u, v, q);
}

}  // namespace kova
#endif  // HWY_ONCE
