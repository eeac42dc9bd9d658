#include "engine/lanes/PhosphorMaskLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/PhosphorMask.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/PhosphorMaskLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/NeighbourFiltersForm-inl.h"
#include "engine/stages/PhosphorMaskForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using MaskTag = hn::ScalableTag<float>;

// The most lanes any target has, and the arrays a span's values are laid out in
// (a whole number of vectors, as a span is at most kPixelSpanWidth pixels).
constexpr size_t kMaskLaneArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// The vector lane of the mask formulas: every operation lane by lane as the
// one-float lane does it.
struct MaskVectorLane {
  using V = hn::Vec<MaskTag>;
  using M = hn::Mask<MaskTag>;
  static HWY_INLINE V C(float c) { return hn::Set(MaskTag(), c); }
  static HWY_INLINE V Floor(V v) { return hn::Floor(v); }
  static HWY_INLINE V Abs(V v) { return hn::Abs(v); }
  static HWY_INLINE V Neg(V v) { return hn::Neg(v); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a, b); }
  static HWY_INLINE M Gt(V a, V b) { return hn::Gt(a, b); }
  static HWY_INLINE M Ge(V a, V b) { return hn::Ge(a, b); }
  // a != b as C++ has it: true where either is NaN (Highway's Ne is ordered on some targets).
  static HWY_INLINE M Ne(V a, V b) { return hn::Not(hn::Eq(a, b)); }
  static HWY_INLINE M Eq(V a, V b) { return hn::Eq(a, b); }
  static HWY_INLINE M And(M a, M b) { return hn::And(a, b); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }
  static HWY_INLINE bool AnyTrue(M m) { return !hn::AllFalse(MaskTag(), m); }
  // TruncToInt32(row) & 1: rows inside the int32 range by their own parity,
  // from 2^31 up odd (the saturated maximum), the rest (NaN too) even.
  static HWY_INLINE M OddRow(V row) {
    const MaskTag df;
    const hn::RebindToSigned<MaskTag> di;
    const M inside = hn::And(hn::Gt(row, C(-2147483648.0f)), hn::Lt(row, C(2147483648.0f)));
    const auto parity = hn::And(hn::ConvertTo(di, hn::IfThenElseZero(inside, row)), hn::Set(di, 1));
    const M odd = hn::RebindMask(df, hn::Ne(parity, hn::Zero(di)));
    return hn::Or(hn::And(inside, odd), hn::Ge(row, C(2147483648.0f)));
  }
  // A libm function lane by lane; a lane whose argument repeats the previous
  // lane's bits takes its result again.
  template <class Fn>
  static HWY_INLINE V PerLane(V v, Fn fn) {
    const MaskTag df;
    HWY_ALIGN float a[kMaskLaneArray];
    hn::Store(v, df, a);
    uint32_t lastBits = std::bit_cast<uint32_t>(a[0]);
    float last = fn(a[0]);
    a[0] = last;
    for (size_t i = 1; i < hn::Lanes(df); ++i) {
      const uint32_t bits = std::bit_cast<uint32_t>(a[i]);
      if (bits != lastBits) {
        lastBits = bits;
        last = fn(a[i]);
      }
      a[i] = last;
    }
    return hn::Load(df, a);
  }
  static HWY_INLINE V Exp(V v) {
    return PerLane(v, [](float x) { return std::exp(x); });
  }
  static HWY_INLINE V Sin(V v) {
    return PerLane(v, [](float x) { return std::sin(x); });
  }
  static HWY_INLINE V Pow(V v, float e) {
    return PerLane(v, [e](float x) { return std::pow(x, e); });
  }
  static HWY_INLINE V Atan2Sin(V y, V x, float turn) {
    const MaskTag df;
    HWY_ALIGN float ys[kMaskLaneArray], xs[kMaskLaneArray];
    hn::Store(y, df, ys);
    hn::Store(x, df, xs);
    // Lanes repeating the previous lane's arguments (a span's padding) take its result again.
    uint32_t lastY = std::bit_cast<uint32_t>(ys[0]), lastX = std::bit_cast<uint32_t>(xs[0]);
    float last = std::sin(std::atan2(ys[0], xs[0]) + turn);
    ys[0] = last;
    for (size_t i = 1; i < hn::Lanes(df); ++i) {
      const uint32_t bitsY = std::bit_cast<uint32_t>(ys[i]), bitsX = std::bit_cast<uint32_t>(xs[i]);
      if (bitsY != lastY || bitsX != lastX) {
        lastY = bitsY;
        lastX = bitsX;
        last = std::sin(std::atan2(ys[i], xs[i]) + turn);
      }
      ys[i] = last;
    }
    return hn::Load(df, ys);
  }
};

// The states' fields gathered a vector of pixels at a time: lanes i .. i + N - 1
// are the span's pixels i .. i + N - 1, those past the span repeating its last.
static_assert(sizeof(PixelState) % sizeof(float) == 0, "states gathered as words");
constexpr int32_t kStateWords = int32_t(sizeof(PixelState) / sizeof(float));
using StateIndexTag = hn::RebindToSigned<MaskTag>;

// The lanes a span of n pixels fills: a whole number of vectors.
HWY_INLINE size_t SpanLanes(int32_t n) {
  const size_t N = hn::Lanes(MaskTag());
  return (size_t(n) + N - 1) / N * N;
}
// The word index of the states of lanes i .. i + N - 1.
HWY_INLINE hn::Vec<StateIndexTag> StateIndex(size_t i, int32_t n) {
  const StateIndexTag di;
  return hn::Mul(hn::Min(hn::Iota(di, int32_t(i)), hn::Set(di, n - 1)), hn::Set(di, kStateWords));
}
// The float field at `offset` bytes into the states at index.
HWY_INLINE MaskVectorLane::V StateField(const PixelState* s, hn::Vec<StateIndexTag> index, size_t offset) {
  return hn::GatherIndex(MaskTag(), reinterpret_cast<const float*>(s) + offset / sizeof(float), index);
}
// The luma detail of each lane's neighbour samples, lanes 0 .. count - 1.
HWY_INLINE void SpanLumaDetail(const PixelState* s, int32_t n, size_t count, float* detail) {
  for (size_t i = 0; i < count; ++i) {
    const PixelState& p = s[std::min(i, size_t(n) - 1)];
    detail[i] = LumaDetail(p.nL, p.nR, p.nU, p.nD);
  }
}
// The colours of the span's pixels written back from the lanes.
HWY_INLINE void StoreSpanColours(PixelState* s, int32_t n, const float* R, const float* G, const float* B) {
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = R[i];
    s[i].G = G[i];
    s[i].B = B[i];
  }
}

// The group on s[0 .. n - 1]: the neighbour filters, then the mask when
// withMask (the span shares the mask's per-frame values). The states' fields
// are gathered a vector of pixels at a time; lanes past the span repeat its
// last pixel and are not written back.
void PhosphorMaskGroup8Vectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool withMask) {
  using V = MaskVectorLane::V;
  const MaskTag df;
  const StateIndexTag di;
  const size_t N = hn::Lanes(df);
  const size_t count = SpanLanes(n);
  const int32_t* intWords = reinterpret_cast<const int32_t*>(s);
  HWY_ALIGN float detail[kMaskLaneArray], R[kMaskLaneArray], G[kMaskLaneArray], B[kMaskLaneArray];
  float cx = 0.0f, cy = 0.0f;
  MoireFrameTerms m{};
  if (withMask) {
    SpanLumaDetail(s, n, count, detail);
    ConvergenceOffset(ctx, s[0].tBase, &cx, &cy);
    m = MoireFrameTermsOf(ctx, s[0].maskW, s[0].maskH, float(s[0].d), PreparedMoireDriftOf(ctx));
  }
  for (size_t i = 0; i < count; i += N) {
    const auto index = StateIndex(i, n);
    auto at = [&](size_t offset) -> V { return StateField(s, index, offset); };
    auto colour = [&](size_t offset) {
      return ColourOf<MaskVectorLane>{at(offset + offsetof(WorkPixel, r)), at(offset + offsetof(WorkPixel, g)),
                                      at(offset + offsetof(WorkPixel, b))};
    };
    const V px = hn::ConvertTo(df, hn::GatherIndex(di, intWords + offsetof(PixelState, px) / sizeof(float), index));
    NeighbourPixelOf<MaskVectorLane> p{at(offsetof(PixelState, R)),
                                       at(offsetof(PixelState, G)),
                                       at(offsetof(PixelState, B)),
                                       colour(offsetof(PixelState, nL)),
                                       colour(offsetof(PixelState, nR)),
                                       colour(offsetof(PixelState, nU)),
                                       colour(offsetof(PixelState, nD)),
                                       at(offsetof(PixelState, tubeX)),
                                       at(offsetof(PixelState, tubeY)),
                                       at(offsetof(PixelState, tubeR)),
                                       px,
                                       at(offsetof(PixelState, tBase)),
                                       at(offsetof(PixelState, fieldRate))};
    NeighbourFiltersOf<MaskVectorLane>(ctx, p);
    if (withMask) {
      const V tubeR = p.tubeR;
      ApplyPhosphorMaskAtOf<MaskVectorLane>(ctx, m, cx, cy, at(offsetof(PixelState, maskX)),
                                            at(offsetof(PixelState, maskY)), tubeR * tubeR,
                                            hn::Load(df, detail + i), false, p.R, p.G, p.B);
    }
    hn::Store(p.R, df, R + i);
    hn::Store(p.G, df, G + i);
    hn::Store(p.B, df, B + i);
  }
  StoreSpanColours(s, n, R, G, B);
}

// The 16-bit kernel's mask on s[0 .. n - 1], which share the mask's per-frame
// values: the states' fields gathered a vector of pixels at a time (lanes past
// the span repeat its last pixel and are not written back).
void PhosphorMask16Vectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  using V = MaskVectorLane::V;
  const MaskTag df;
  const size_t N = hn::Lanes(df);
  const size_t count = SpanLanes(n);
  HWY_ALIGN float detail[kMaskLaneArray], R[kMaskLaneArray], G[kMaskLaneArray], B[kMaskLaneArray];
  SpanLumaDetail(s, n, count, detail);
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s[0].tBase, &cx, &cy);
  const MoireFrameTerms m =
      MoireFrameTermsOf(ctx, ctx.width, ctx.height, float(s[0].d), PreparedMoireDriftOf(ctx));
  for (size_t i = 0; i < count; i += N) {
    const auto index = StateIndex(i, n);
    auto at = [&](size_t offset) -> V { return StateField(s, index, offset); };
    V r = at(offsetof(PixelState, R)), g = at(offsetof(PixelState, G)), b = at(offsetof(PixelState, B));
    const V tubeR = at(offsetof(PixelState, tubeR));
    ApplyPhosphorMask16Of<MaskVectorLane>(ctx, m, cx, cy, at(offsetof(PixelState, maskX)),
                                          at(offsetof(PixelState, maskY)), tubeR * tubeR, hn::Load(df, detail + i), r,
                                          g, b);
    hn::Store(r, df, R + i);
    hn::Store(g, df, G + i);
    hn::Store(b, df, B + i);
  }
  StoreSpanColours(s, n, R, G, B);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(PhosphorMaskGroup8Vectors);
HWY_EXPORT(PhosphorMask16Vectors);

void StagePhosphorMask8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  if (n == 1) {  // a pixel alone: the one-pixel form, without a vector of padding
    StagePhosphorMask(ctx, s[0]);
    return;
  }
  const bool mask = PhosphorMaskOn(ctx);
  bool shared = true;
  for (int32_t i = 1; i < n && shared; ++i)
    shared = s[i].maskW == s[0].maskW && s[i].maskH == s[0].maskH && s[i].d == s[0].d &&
             std::bit_cast<uint32_t>(s[i].tBase) == std::bit_cast<uint32_t>(s[0].tBase);
  HWY_DYNAMIC_DISPATCH(PhosphorMaskGroup8Vectors)(ctx, s, n, mask && shared);
  if (mask && !shared)
    for (int32_t i = 0; i < n; ++i) ApplyPhosphorMask8(ctx, s[i]);
}

void PhosphorMask16Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0 || !PhosphorMaskOn(ctx)) return;
  bool shared = n > 1;
  for (int32_t i = 1; i < n && shared; ++i)
    shared = s[i].d == s[0].d && std::bit_cast<uint32_t>(s[i].tBase) == std::bit_cast<uint32_t>(s[0].tBase);
  if (shared) {
    HWY_DYNAMIC_DISPATCH(PhosphorMask16Vectors)(ctx, s, n);
    return;
  }
  for (int32_t i = 0; i < n; ++i) ApplyPhosphorMask16(ctx, s[i]);
}

}  // namespace kova
#endif  // HWY_ONCE
