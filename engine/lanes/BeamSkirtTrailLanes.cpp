#include "engine/lanes/BeamSkirtTrailLanes.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BeamSkirtTrailLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

void SpanTapPositionsVectors(const float* fx, const float* fy, size_t n, const float* dx, const float* dy,
                             size_t taps, float* xs, float* ys) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  const size_t whole = n - n % N;
  for (size_t k = 0; k < taps; ++k) {
    const auto ox = hn::Set(df, dx[k]), oy = hn::Set(df, dy[k]);
    for (size_t i = 0; i < whole; i += N) {
      hn::StoreU(hn::Add(hn::LoadU(df, fx + i), ox), df, xs + k * n + i);
      hn::StoreU(hn::Add(hn::LoadU(df, fy + i), oy), df, ys + k * n + i);
    }
  }
  SpanTapPositionsFrom(whole, fx, fy, n, dx, dy, taps, xs, ys);
}

void SumSpanTapRowsVectors(const float* v, size_t n, size_t taps, float* sum) {
  const hn::ScalableTag<float> df;
  const size_t N = hn::Lanes(df);
  size_t i = 0;
  for (; i + N <= n; i += N) {
    auto s = hn::Zero(df);
    for (size_t k = 0; k < taps; ++k) s = hn::Add(s, hn::LoadU(df, v + k * n + i));
    hn::StoreU(s, df, sum + i);
  }
  SumSpanTapRowsFrom(i, v, n, taps, sum);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SpanTapPositionsVectors);
HWY_EXPORT(SumSpanTapRowsVectors);

void SpanTapPositions(const float* fx, const float* fy, size_t n, const float* dx, const float* dy, size_t taps,
                      float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(SpanTapPositionsVectors)(fx, fy, n, dx, dy, taps, xs, ys);
}

void SumSpanTapRows(const float* v, size_t n, size_t taps, float* sum) {
  HWY_DYNAMIC_DISPATCH(SumSpanTapRowsVectors)(v, n, taps, sum);
}

}  // namespace kova
#endif  // HWY_ONCE
