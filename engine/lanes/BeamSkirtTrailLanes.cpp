#include "engine/lanes/BeamSkirtTrailLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BeamSkirtTrailLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/BeamSkirtForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// At most a span's width of lanes.
using SkirtTag = hn::CappedTag<float, kPixelSpanWidth>;

// The vector lane of the skirt's formulas: every operation lane by lane as the
// one-float lane does it, the exp the lane form of the budgeted maths.
struct SkirtVectorLane {
  using V = hn::Vec<SkirtTag>;
  using M = hn::Mask<SkirtTag>;
  static HWY_INLINE V C(float c) { return hn::Set(SkirtTag(), c); }
  static HWY_INLINE V Abs(V v) { return hn::Abs(v); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a, b); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }
  static HWY_INLINE V Exp(V v) { return vmath::Exp(SkirtTag(), v); }
};

// Pixels i .. i + N − 1 of row[0 .. n − 1]; lanes past n repeat row[n − 1].
HWY_INLINE SkirtVectorLane::V SkirtRowLanes(const float* row, size_t i, size_t n) {
  const SkirtTag d;
  const size_t N = hn::Lanes(d);
  if (i + N <= n) return hn::LoadU(d, row + i);
  HWY_ALIGN float padded[kPixelSpanWidth];
  for (size_t k = 0; k < N; ++k) padded[k] = row[std::min(i + k, n - 1)];
  return hn::Load(d, padded);
}

void BeamSkirtOverSpanVectors(const BeamSkirtFrameTerms& f, PixelState* s, const SourceCross* cross, int32_t n,
                              const float* farR, const float* farG, const float* farB) {
  using L = SkirtVectorLane;
  using V = L::V;
  using Colour = SkirtColourOf<L>;
  const SkirtTag d;
  const hn::RebindToSigned<SkirtTag> di;
  const size_t N = hn::Lanes(d);
  static_assert(sizeof(PixelState) % sizeof(float) == 0 && sizeof(SourceCross) % sizeof(float) == 0,
                "states and crosses gathered as words");
  constexpr int32_t kStateStride = int32_t(sizeof(PixelState) / sizeof(float));
  constexpr int32_t kCrossStride = int32_t(sizeof(SourceCross) / sizeof(float));
  const float* states = reinterpret_cast<const float*>(s);
  const float* crosses = reinterpret_cast<const float*>(cross);
  HWY_ALIGN float outR[kPixelSpanWidth], outG[kPixelSpanWidth], outB[kPixelSpanWidth];
  for (size_t i = 0; i < size_t(n); i += N) {
    const auto pixel = hn::Min(hn::Iota(di, int32_t(i)), hn::Set(di, n - 1));
    const auto stateAt = hn::Mul(pixel, hn::Set(di, kStateStride));
    const auto crossAt = hn::Mul(pixel, hn::Set(di, kCrossStride));
    auto field = [&](size_t offset) { return hn::GatherIndex(d, states + offset / sizeof(float), stateAt); };
    auto side = [&](size_t offset) {
      const float* c = crosses + offset / sizeof(float);
      return Colour{hn::GatherIndex(d, c + offsetof(WorkPixel, r) / sizeof(float), crossAt),
                    hn::GatherIndex(d, c + offsetof(WorkPixel, g) / sizeof(float), crossAt),
                    hn::GatherIndex(d, c + offsetof(WorkPixel, b) / sizeof(float), crossAt)};
    };
    V R = field(offsetof(PixelState, R)), G = field(offsetof(PixelState, G)), B = field(offsetof(PixelState, B));
    const Colour l = side(offsetof(SourceCross, l)), r = side(offsetof(SourceCross, r));
    V k, g;
    BeamSkirtSpreadAndGainOf<L>(f, R, G, B, l, r, side(offsetof(SourceCross, u)), side(offsetof(SourceCross, d)), k, g);
    BeamSkirtBlurOf<L>(f, R, G, B, l, r, k, g, [&](int32_t j, Colour& right, Colour& left) {
      const size_t at = size_t(2 * (j - 2)) * size_t(n), next = at + size_t(n);
      right = Colour{SkirtRowLanes(farR + at, i, size_t(n)), SkirtRowLanes(farG + at, i, size_t(n)),
                     SkirtRowLanes(farB + at, i, size_t(n))};
      left = Colour{SkirtRowLanes(farR + next, i, size_t(n)), SkirtRowLanes(farG + next, i, size_t(n)),
                    SkirtRowLanes(farB + next, i, size_t(n))};
    });
    hn::Store(R, d, outR);
    hn::Store(G, d, outG);
    hn::Store(B, d, outB);
    for (size_t k2 = 0; k2 < N && i + k2 < size_t(n); ++k2) {
      s[i + k2].R = outR[k2];
      s[i + k2].G = outG[k2];
      s[i + k2].B = outB[k2];
    }
  }
}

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
HWY_EXPORT(BeamSkirtOverSpanVectors);

void BeamSkirtOverSpan(const BeamSkirtFrameTerms& f, PixelState* s, const SourceCross* cross, int32_t n,
                       const float* farR, const float* farG, const float* farB) {
  HWY_DYNAMIC_DISPATCH(BeamSkirtOverSpanVectors)(f, s, cross, n, farR, farG, farB);
}

void SpanTapPositions(const float* fx, const float* fy, size_t n, const float* dx, const float* dy, size_t taps,
                      float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(SpanTapPositionsVectors)(fx, fy, n, dx, dy, taps, xs, ys);
}

void SumSpanTapRows(const float* v, size_t n, size_t taps, float* sum) {
  HWY_DYNAMIC_DISPATCH(SumSpanTapRowsVectors)(v, n, taps, sum);
}

}  // namespace kova
#endif  // HWY_ONCE
