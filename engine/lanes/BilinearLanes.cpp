#include "engine/lanes/BilinearLanes.h"

#include <cstdint>
#include <type_traits>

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

// How a depth's pixels lie in 32-bit words, one channel of them as floats, and
// a blended channel back on the 0..1 scale as the one-position read takes it.
template <typename D>
struct LaneDepth;

// One word a pixel: alpha, red, green, blue a byte each; the blend truncated
// and divided by 255.
template <>
struct LaneDepth<Depth8> {
  static constexpr int kWordsShift = 0;  // log2 of the words a pixel
  template <int kChannel, class DF, class VI>
  static HWY_INLINE hn::Vec<DF> Channel(DF df, const VI* words) {
    const hn::RebindToSigned<DF> di;
    return hn::ConvertTo(df, hn::And(hn::ShiftRight<8 * kChannel>(words[0]), hn::Set(di, 0xFF)));
  }
  template <class DF>
  static HWY_INLINE hn::Vec<DF> ToUnit(DF df, hn::Vec<DF> v) {
    const hn::RebindToSigned<DF> di;
    return hn::Div(hn::ConvertTo(df, hn::ConvertTo(di, v)), hn::Set(df, 255.0f));
  }
};

// Two words a pixel: alpha and red in the first, green and blue in the second,
// 16 bits each; the blend bounded below by 0 and above by 32768 (a stored
// value may lie above it), truncated, and times 2^-15.
template <>
struct LaneDepth<Depth16> {
  static constexpr int kWordsShift = 1;
  template <int kChannel, class DF, class VI>
  static HWY_INLINE hn::Vec<DF> Channel(DF df, const VI* words) {
    const hn::RebindToSigned<DF> di;
    const hn::RebindToUnsigned<DF> du;
    const auto word = words[kChannel >> 1];
    if constexpr ((kChannel & 1) != 0) {  // the upper half: a shift without sign takes it alone
      return hn::ConvertTo(df, hn::BitCast(di, hn::ShiftRight<16>(hn::BitCast(du, word))));
    } else {
      return hn::ConvertTo(df, hn::And(word, hn::Set(di, 0xFFFF)));
    }
  }
  template <class DF>
  static HWY_INLINE hn::Vec<DF> ToUnit(DF df, hn::Vec<DF> v) {
    const hn::RebindToSigned<DF> di;
    const auto bounded = hn::Min(hn::Max(v, hn::Zero(df)), hn::Set(df, float(kFull16)));
    return hn::Mul(hn::ConvertTo(df, hn::ConvertTo(di, bounded)), hn::Set(df, 1.0f / 32768.0f));
  }
};

// The words of the four pixels around a vector of positions: each corner's
// words, first to last.
template <class VI, int kWords>
struct CornerWords {
  VI p00[kWords], p10[kWords], p01[kWords], p11[kWords];
};

// a + (b - a) fx, then top + (bottom - top) fy, back on the 0..1 scale: as the one-position read.
template <typename D, int kChannel, class DF, class Corners>
HWY_INLINE hn::Vec<DF> BlendChannel(DF df, const Corners& k, hn::Vec<DF> fx, hn::Vec<DF> fy) {
  using L = LaneDepth<D>;
  const auto a = L::template Channel<kChannel>(df, k.p00), b = L::template Channel<kChannel>(df, k.p10);
  const auto c = L::template Channel<kChannel>(df, k.p01), d = L::template Channel<kChannel>(df, k.p11);
  const auto top = hn::Add(a, hn::Mul(hn::Sub(b, a), fx));
  const auto bottom = hn::Add(c, hn::Mul(hn::Sub(d, c), fx));
  return L::ToUnit(df, hn::Add(top, hn::Mul(hn::Sub(bottom, top), fy)));
}

// The one-position reads of depth D (built once, outside the targets).
template <typename D>
HWY_INLINE void ReferenceReads(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                               float* g, float* b) {
  if constexpr (std::is_same_v<D, Depth8>) SampleUnits8Reference(view, xs, ys, n, a, r, g, b);
  else SampleUnits16Reference(view, xs, ys, n, a, r, g, b);
}

template <typename D>
HWY_INLINE void SampleUnitsVectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a,
                                   float* r, float* g, float* b) {
  constexpr int kShift = LaneDepth<D>::kWordsShift, kWords = 1 << kShift;
  static_assert(kWords == 1 || kWords == 2, "a pixel is one or two words");
  const hn::ScalableTag<float> df;
  const hn::RebindToSigned<decltype(df)> di;
  using VI = hn::Vec<decltype(di)>;
  const size_t N = hn::Lanes(df);
  // The gathers read pixels as 32-bit words: rows and the start on a word
  // boundary, and every word index within 32 bits (a pixel's last word lies
  // within its row, so below h rows of words).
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
        ReferenceReads<D>(view, xs + i, ys + i, N, a + i, r + i, g + i, b + i);
        continue;
      }
      const auto ix = hn::ConvertTo(di, x), iy = hn::ConvertTo(di, y);
      const auto fx = hn::Sub(x, hn::ConvertTo(df, ix)), fy = hn::Sub(y, hn::ConvertTo(df, iy));
      const auto ixNext = hn::Add(ix, one), iyNext = hn::Add(iy, one);
      const auto ix1 = hn::IfThenElse(hn::Lt(ixNext, w), ixNext, ix);
      const auto iy1 = hn::IfThenElse(hn::Lt(iyNext, h), iyNext, iy);
      const auto row0 = hn::Mul(iy, rowWords), row1 = hn::Mul(iy1, rowWords);
      const auto col0 = hn::ShiftLeft<kShift>(ix), col1 = hn::ShiftLeft<kShift>(ix1);
      const auto i00 = hn::Add(row0, col0), i10 = hn::Add(row0, col1);
      const auto i01 = hn::Add(row1, col0), i11 = hn::Add(row1, col1);
      CornerWords<VI, kWords> k;
      k.p00[0] = hn::GatherIndex(di, words, i00);
      k.p10[0] = hn::GatherIndex(di, words, i10);
      k.p01[0] = hn::GatherIndex(di, words, i01);
      k.p11[0] = hn::GatherIndex(di, words, i11);
      if constexpr (kWords == 2) {
        k.p00[1] = hn::GatherIndex(di, words, hn::Add(i00, one));
        k.p10[1] = hn::GatherIndex(di, words, hn::Add(i10, one));
        k.p01[1] = hn::GatherIndex(di, words, hn::Add(i01, one));
        k.p11[1] = hn::GatherIndex(di, words, hn::Add(i11, one));
      }
      hn::StoreU(BlendChannel<D, 0>(df, k, fx, fy), df, a + i);
      hn::StoreU(BlendChannel<D, 1>(df, k, fx, fy), df, r + i);
      hn::StoreU(BlendChannel<D, 2>(df, k, fx, fy), df, g + i);
      hn::StoreU(BlendChannel<D, 3>(df, k, fx, fy), df, b + i);
    }
  }
  ReferenceReads<D>(view, xs + i, ys + i, n - i, a + i, r + i, g + i, b + i);
}

void SampleUnits8Vectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                         float* g, float* b) {
  SampleUnitsVectors<Depth8>(view, xs, ys, n, a, r, g, b);
}

void SampleUnits16Vectors(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                          float* g, float* b) {
  SampleUnitsVectors<Depth16>(view, xs, ys, n, a, r, g, b);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SampleUnits8Vectors);
HWY_EXPORT(SampleUnits16Vectors);

void SampleUnits8Reference(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                           float* g, float* b) {
  SampleViewUnitsAt<Depth8>(view, xs, ys, n, a, r, g, b);
}

void SampleUnits8Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                       float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(SampleUnits8Vectors)(view, xs, ys, n, a, r, g, b);
}

void SampleUnits16Reference(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                            float* g, float* b) {
  SampleViewUnitsAt<Depth16>(view, xs, ys, n, a, r, g, b);
}

void SampleUnits16Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                        float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(SampleUnits16Vectors)(view, xs, ys, n, a, r, g, b);
}

}  // namespace kova
#endif  // HWY_ONCE
