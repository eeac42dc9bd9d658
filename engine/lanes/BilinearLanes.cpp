#include "engine/lanes/BilinearLanes.h"

#include <cstdint>

#include "engine/base/Samplers.h"
#include "engine/formats/PixelDepth.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BilinearLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// One channel (0 alpha .. 3 blue) of four packed 8-bit channels, as floats.
template <int kChannel, class DF, class VI>
HWY_INLINE hn::Vec<DF> Channel8(DF df, VI packed) {
  const hn::RebindToSigned<DF> di;
  return hn::ConvertTo(df, hn::And(hn::ShiftRight<8 * kChannel>(packed), hn::Set(di, 0xFF)));
}

// a + (b - a) fx, then top + (bottom - top) fy, truncated, divided by 255: as the one-position read.
template <int kChannel, class DF, class VI>
HWY_INLINE hn::Vec<DF> BlendChannel8(DF df, VI p00, VI p10, VI p01, VI p11, hn::Vec<DF> fx, hn::Vec<DF> fy) {
  const hn::RebindToSigned<DF> di;
  const auto a = Channel8<kChannel>(df, p00), b = Channel8<kChannel>(df, p10);
  const auto c = Channel8<kChannel>(df, p01), d = Channel8<kChannel>(df, p11);
  const auto top = hn::Add(a, hn::Mul(hn::Sub(b, a), fx));
  const auto bottom = hn::Add(c, hn::Mul(hn::Sub(d, c), fx));
  const auto v = hn::Add(top, hn::Mul(hn::Sub(bottom, top), fy));
  return hn::Div(hn::ConvertTo(df, hn::ConvertTo(di, v)), hn::Set(df, 255.0f));
}

void SampleUnits8Vectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                         float* g, float* b) {
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  const size_t N = hn::Lanes(df);
  // The gathers read whole pixels as 32-bit words: rows and the start on a word
  // boundary, and every word index within 32 bits.
  const bool gatherable = view.usable && (reinterpret_cast<uintptr_t>(view.data) % 4u) == 0 && view.rowbytes % 4 == 0 &&
                          view.rowbytes / 4 * int64_t(view.h) < int64_t(INT32_MAX);
  size_t i = 0;
  if (gatherable) {
    const int32_t* words = reinterpret_cast<const int32_t*>(view.data);
    const auto rowWords = hn::Set(di, int32_t(view.rowbytes / 4));
    const auto W = hn::Set(df, view.W), H = hn::Set(df, view.H), zero = hn::Zero(df);
    const auto one = hn::Set(di, 1), w = hn::Set(di, view.w), h = hn::Set(di, view.h);
    const auto originX = hn::Set(df, view.originX), originY = hn::Set(df, view.originY);
    for (; i + N <= n; i += N) {
      auto x = hn::LoadU(df, xs + i), y = hn::LoadU(df, ys + i);
      if (view.subtractOrigin) {
        x = hn::Sub(x, originX);
        y = hn::Sub(y, originY);
      }
      const auto inside = hn::And(hn::And(hn::Gt(x, zero), hn::Le(x, W)), hn::And(hn::Gt(y, zero), hn::Le(y, H)));
      if (!hn::AllTrue(df, inside)) {
        SampleUnits8Reference(view, xs + i, ys + i, N, a + i, r + i, g + i, b + i);
        continue;
      }
      const auto ix = hn::ConvertTo(di, x), iy = hn::ConvertTo(di, y);
      const auto fx = hn::Sub(x, hn::ConvertTo(df, ix)), fy = hn::Sub(y, hn::ConvertTo(df, iy));
      const auto ixNext = hn::Add(ix, one), iyNext = hn::Add(iy, one);
      const auto ix1 = hn::IfThenElse(hn::Lt(ixNext, w), ixNext, ix);
      const auto iy1 = hn::IfThenElse(hn::Lt(iyNext, h), iyNext, iy);
      const auto row0 = hn::Mul(iy, rowWords), row1 = hn::Mul(iy1, rowWords);
      const auto p00 = hn::GatherIndex(di, words, hn::Add(row0, ix));
      const auto p10 = hn::GatherIndex(di, words, hn::Add(row0, ix1));
      const auto p01 = hn::GatherIndex(di, words, hn::Add(row1, ix));
      const auto p11 = hn::GatherIndex(di, words, hn::Add(row1, ix1));
      hn::StoreU(BlendChannel8<0>(df, p00, p10, p01, p11, fx, fy), df, a + i);
      hn::StoreU(BlendChannel8<1>(df, p00, p10, p01, p11, fx, fy), df, r + i);
      hn::StoreU(BlendChannel8<2>(df, p00, p10, p01, p11, fx, fy), df, g + i);
      hn::StoreU(BlendChannel8<3>(df, p00, p10, p01, p11, fx, fy), df, b + i);
    }
  }
  SampleUnits8Reference(view, xs + i, ys + i, n - i, a + i, r + i, g + i, b + i);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SampleUnits8Vectors);

void SampleUnits8Reference(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                           float* g, float* b) {
  SampleViewUnitsAt<Depth8>(view, xs, ys, n, a, r, g, b);
}

void SampleUnits8Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                       float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(SampleUnits8Vectors)(view, xs, ys, n, a, r, g, b);
}

}  // namespace kova
#endif  // HWY_ONCE
