/*
 * Measures a span's pixels against a tap, then settles coverage where the measures leave no doubt.
 * The first pass stores the fourth-power sum of the scaled position, and the second reads one row
 * of such sums per tap. Both write whole vectors, so their output arrays need room for n rounded
 * up to the lane count.
 */
#include "engine/lanes/ScreenMaskLanes.h"

#include <cstddef>

#include "engine/kernels/PixelSpans.h"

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
    // Multiplied strictly left to right: squaring the square could round differently and break the
    // bit match with the one-float product.
    const auto a4 = hn::Mul(hn::Mul(hn::Mul(a, a), a), a), b4 = hn::Mul(hn::Mul(hn::Mul(b, b), b), b);
    hn::StoreU(hn::Add(a4, b4), d, q + i);
  }
}

void ScreenMaskSureVectors(const float* q, int taps, size_t n, float inner, float outer, float* sure,
                           float* cover) {
  const hn::ScalableTag<float> d;
  const auto one = hn::Set(d, 1.0f), zero = hn::Zero(d), in = hn::Set(d, inner), out = hn::Set(d, outer);
  const auto largest = hn::Set(d, 3.4e38f);
  for (size_t i = 0; i < n; i += hn::Lanes(d)) {
    auto all = hn::Eq(one, one);
    auto sum = zero;
    for (int t = 0; t < taps; ++t) {
      const auto qt = hn::LoadU(d, q + size_t(t) * size_t(kPixelSpanWidth) + i);
      const auto inside = hn::Lt(qt, in);
      // Infinity fails the test against largest and NaN fails every comparison, so either leaves
      // the pixel unsure. So does a product of 1.0 between inner 0.9 and outer 1.1, whatever the
      // other taps say.
      all = hn::And(all, hn::Or(inside, hn::And(hn::Gt(qt, out), hn::Le(qt, largest))));
      const auto c = hn::IfThenElse(inside, one, zero);
      sum = t == 0 ? c : hn::Add(sum, c);
    }
    // Three of five taps inside give 0.2 × 3 = 0.6. An undecided tap adds 0, so cover counts only
    // where sure is 1.
    hn::StoreU(taps > 1 ? hn::Mul(hn::Set(d, 0.2f), sum) : sum, d, cover + i);
    hn::StoreU(hn::IfThenElse(all, one, zero), d, sure + i);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(ScreenMaskTapVectors);
HWY_EXPORT(ScreenMaskSureVectors);

void ScreenMaskTapLanes(const float* nx, const float* ny, size_t n, float ox, float oy, float scale, float* u,
                        float* v, float* q) {
  HWY_DYNAMIC_DISPATCH(ScreenMaskTapVectors)(nx, ny, n, ox, oy, scale, u, v, q);
}

void ScreenMaskSureLanes(const float* q, int taps, size_t n, float inner, float outer, float* sure, float* cover) {
  HWY_DYNAMIC_DISPATCH(ScreenMaskSureVectors)(q, taps, n, inner, outer, sure, cover);
}

}  // namespace kova
#endif  // HWY_ONCE
