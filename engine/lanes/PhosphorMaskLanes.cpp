#include "engine/lanes/PhosphorMaskLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/stages/PhosphorMask.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/PhosphorMaskLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/NeighbourFiltersForm-inl.h"
#include "engine/stages/PhosphorMaskForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using MaskTag = hn::ScalableTag<float>;

#include "engine/lanes/LaneTypes-inl.h"

// The vector lane of the mask formulas, with the powers of their constant
// exponents (the fill's) taken with the exponent's checks done once.
struct MaskVectorLane : VectorLane<MaskTag> {
  static HWY_INLINE V Pow(V v, float e) { return vmath::PowFixed(MaskTag(), v, e); }
};
using MaskStateLanes = SpanStateLanes<MaskTag>;
using MoireRowTerms = MoireRowTermsOf<MaskVectorLane>;

// The colour of the sample (a WorkPixel) at offset in the states of f's
// pixels, its words taken together.
HWY_INLINE ColourOf<MaskVectorLane> StateSampleOf(const MaskStateLanes& f, int32_t n, size_t offset) {
  static_assert(sizeof(WorkPixel) == 4 * sizeof(float) && offsetof(WorkPixel, a) == 0 &&
                    offsetof(WorkPixel, r) == sizeof(float) && offsetof(WorkPixel, g) == 2 * sizeof(float) &&
                    offsetof(WorkPixel, b) == 3 * sizeof(float),
                "a sample is its a, r, g, b words");
  MaskVectorLane::V w[4];
  StateQuadOf(f, n, offset, w);
  return ColourOf<MaskVectorLane>{w[1], w[2], w[3]};
}

// The luma detail of the neighbour samples l, r, u, d.
HWY_INLINE MaskVectorLane::V LumaDetailOfColours(const ColourOf<MaskVectorLane>& l,
                                                 const ColourOf<MaskVectorLane>& r,
                                                 const ColourOf<MaskVectorLane>& u,
                                                 const ColourOf<MaskVectorLane>& d) {
  const MaskVectorLane::V cl[3] = {l.r, l.g, l.b}, cr[3] = {r.r, r.g, r.b}, cu[3] = {u.r, u.g, u.b},
                          cd[3] = {d.r, d.g, d.b};
  return LumaDetailOf<MaskVectorLane>(cl, cr, cu, cd);
}

// The group on s[0 .. n - 1]: the neighbour filters, then the mask when
// withMask (the span shares the mask's per-frame values), of type kType (0:
// the context's mask type, read as it runs). Two passes over the span's
// vectors, the filters' colours, the luma details and the tube radii kept in
// arrays between them: each pass's values then fit the vector registers.
template <int32_t kType>
void PhosphorMaskGroup8Of(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool withMask) {
  using V = MaskVectorLane::V;
  const int32_t type = kType != 0 ? kType : ctx.maskType;
  const MaskTag df;
  const size_t lanes = hn::Lanes(df);
  LaneColourArrays c;
  HWY_ALIGN float detail[kLaneArray], radius[kLaneArray];
  static_assert(offsetof(PixelState, G) == offsetof(PixelState, R) + sizeof(float) &&
                    offsetof(PixelState, B) == offsetof(PixelState, G) + sizeof(float) &&
                    offsetof(PixelState, tubeY) == offsetof(PixelState, tubeX) + sizeof(float) &&
                    offsetof(PixelState, tBase) == offsetof(PixelState, t) + sizeof(float) &&
                    offsetof(PixelState, fieldRate) == offsetof(PixelState, t) + 3 * sizeof(float) &&
                    offsetof(PixelState, maskY) == offsetof(PixelState, maskX) + sizeof(float) &&
                    offsetof(PixelState, tubeR) == offsetof(PixelState, tubeR2) + sizeof(float) &&
                    offsetof(PixelState, tubeR2) + 4 * sizeof(float) <= sizeof(PixelState) &&
                    offsetof(PixelState, maskX) + 4 * sizeof(float) <= sizeof(PixelState),
                "the words taken together neighbour each other");
  for (size_t i = 0; i < size_t(n); i += lanes) {
    const MaskStateLanes f(s, n, i);
    V colour[4], tube[4], radius2[4], start[4], time[4];
    StateQuadOf(f, n, offsetof(PixelState, R), colour);
    StateQuadOf(f, n, offsetof(PixelState, tubeX), tube);
    StateQuadOf(f, n, offsetof(PixelState, tubeR2), radius2);
    StateQuadOf(f, n, offsetof(PixelState, px), start);
    StateQuadOf(f, n, offsetof(PixelState, t), time);
    NeighbourPixelOf<MaskVectorLane> p{colour[0],
                                       colour[1],
                                       colour[2],
                                       StateSampleOf(f, n, offsetof(PixelState, nL)),
                                       StateSampleOf(f, n, offsetof(PixelState, nR)),
                                       StateSampleOf(f, n, offsetof(PixelState, nU)),
                                       StateSampleOf(f, n, offsetof(PixelState, nD)),
                                       tube[0],
                                       tube[1],
                                       radius2[1],
                                       hn::ConvertTo(df, hn::BitCast(hn::RebindToSigned<MaskTag>(), start[0])),
                                       time[1],
                                       time[3]};
    if (withMask) {
      hn::Store(LumaDetailOfColours(p.nL, p.nR, p.nU, p.nD), df, detail + i);
      hn::Store(p.tubeR, df, radius + i);
    }
    NeighbourFiltersOf<MaskVectorLane>(ctx, p);
    StoreLaneColour(c, df, i, p.R, p.G, p.B);
  }
  if (withMask) {
    float cx = 0.0f, cy = 0.0f;
    ConvergenceOffset(ctx, s[0].tBase, &cx, &cy);
    const MoireFrameTerms m =
        MoireFrameTermsOf(ctx, s[0].maskW, s[0].maskH, float(s[0].d), PreparedMoireDriftOf(ctx));
    // The moire's row terms of the first pixel's row, taken by the vectors
    // whose pixels all lie on that row (y bit for bit the first's).
    const hn::RebindToSigned<MaskTag> di;
    const V rowY = hn::Set(df, s[0].maskY);
    const MoireRowTerms row = MoireRowTermsAt<MaskVectorLane>(m, rowY);
    for (size_t i = 0; i < size_t(n); i += lanes) {
      const MaskStateLanes f(s, n, i);
      V R = hn::Load(df, c.R + i), G = hn::Load(df, c.G + i), B = hn::Load(df, c.B + i);
      V place[4];
      StateQuadOf(f, n, offsetof(PixelState, maskX), place);
      const V tubeR = hn::Load(df, radius + i), y = place[1];
      const bool onRow = hn::AllTrue(di, hn::Eq(hn::BitCast(di, y), hn::BitCast(di, rowY)));
      ApplyPhosphorMaskAtOf<MaskVectorLane>(ctx, type, m, cx, cy, place[0], y, tubeR * tubeR,
                                            hn::Load(df, detail + i), false, R, G, B, onRow ? &row : nullptr);
      StoreLaneColour(c, df, i, R, G, B);
    }
  }
  GiveSpanColour(c, s, n);
}

// Whether every pixel of s[0 .. n - 1] has s[0]'s mask size, scale and
// posterised time (bit for bit): the mask's per-frame values the span shares.
HWY_INLINE bool SpanSharesMaskFrame(const PixelState* s, int32_t n) {
  const hn::RebindToSigned<MaskTag> di;
  const auto w = hn::Set(di, s[0].maskW), h = hn::Set(di, s[0].maskH), d = hn::Set(di, s[0].d),
             t = hn::Set(di, std::bit_cast<int32_t>(s[0].tBase));
  static_assert(offsetof(PixelState, maskW) == offsetof(PixelState, maskX) + 2 * sizeof(float) &&
                    offsetof(PixelState, maskH) == offsetof(PixelState, maskX) + 3 * sizeof(float) &&
                    offsetof(PixelState, d) == offsetof(PixelState, px) + 2 * sizeof(int32_t) &&
                    offsetof(PixelState, tBase) == offsetof(PixelState, t) + sizeof(float),
                "the words taken together neighbour each other");
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(di)) {
    const MaskStateLanes f(s, n, i);
    MaskVectorLane::V place[4], start[4], time[4];
    StateQuadOf(f, n, offsetof(PixelState, maskX), place);
    StateQuadOf(f, n, offsetof(PixelState, px), start);
    StateQuadOf(f, n, offsetof(PixelState, t), time);
    const auto same = hn::And(hn::And(hn::Eq(hn::BitCast(di, place[2]), w), hn::Eq(hn::BitCast(di, place[3]), h)),
                              hn::And(hn::Eq(hn::BitCast(di, start[2]), d), hn::Eq(hn::BitCast(di, time[1]), t)));
    if (!hn::AllTrue(di, same)) return false;
  }
  return true;
}

// The group with each mask type the pixels can have named as a constant, the
// mask drawn when mask is set and the span shares the mask's per-frame values;
// whether it was drawn.
bool PhosphorMaskGroup8Vectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool mask) {
  const bool withMask = mask && SpanSharesMaskFrame(s, n);
  switch (withMask ? ctx.maskType : 0) {
    case kFormDotTriad: PhosphorMaskGroup8Of<kFormDotTriad>(ctx, s, n, withMask); break;
    case kFormApertureGrille: PhosphorMaskGroup8Of<kFormApertureGrille>(ctx, s, n, withMask); break;
    case kFormSlotMask: PhosphorMaskGroup8Of<kFormSlotMask>(ctx, s, n, withMask); break;
    default: PhosphorMaskGroup8Of<0>(ctx, s, n, withMask); break;
  }
  return withMask;
}

// The 16-bit kernel's mask (floatKernel false) or the float kernel's on
// s[0 .. n - 1], the span sharing the mask's per-frame values; detail[i] is
// pixel i's luma detail (a whole number of vectors, the lanes past the span
// repeating the last pixel's), or null for the luma detail of the pixels'
// neighbour samples.
void PhosphorMaskOtherVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool floatKernel,
                              const float* detail) {
  using V = MaskVectorLane::V;
  const MaskTag df;
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s[0].tBase, &cx, &cy);
  const MoireFrameTerms m = MoireFrameTermsOf(ctx, ctx.width, ctx.height, floatKernel ? 1.0f : float(s[0].d),
                                              PreparedMoireDriftOf(ctx));
  // The moire's row terms of the first pixel's row, as for the 8-bit group.
  const hn::RebindToSigned<MaskTag> di;
  const V rowY = floatKernel ? hn::Set(df, float(s[0].py)) : hn::Set(df, s[0].maskY);
  const MoireRowTerms row = MoireRowTermsAt<MaskVectorLane>(m, rowY);
  OverSpanColour(MaskTag(), s, n, [&](size_t i, const MaskStateLanes& f, V& R, V& G, V& B) {
    const V y = floatKernel ? f.AtIntAsFloat(offsetof(PixelState, py)) : f.At(offsetof(PixelState, maskY));
    const MoireRowTerms* onRow =
        hn::AllTrue(di, hn::Eq(hn::BitCast(di, y), hn::BitCast(di, rowY))) ? &row : nullptr;
    const V d = detail ? hn::Load(df, detail + i)
                       : LumaDetailOfColours(StateSampleOf(f, n, offsetof(PixelState, nL)),
                                             StateSampleOf(f, n, offsetof(PixelState, nR)),
                                             StateSampleOf(f, n, offsetof(PixelState, nU)),
                                             StateSampleOf(f, n, offsetof(PixelState, nD)));
    if (floatKernel) {
      const V tx = f.At(offsetof(PixelState, tubeX)), ty = f.At(offsetof(PixelState, tubeY));
      ApplyPhosphorMaskAtOf<MaskVectorLane>(ctx, ctx.maskType, m, cx, cy,
                                            f.AtIntAsFloat(offsetof(PixelState, px)), y, tx * tx + ty * ty, d, true,
                                            R, G, B, onRow);
    } else {
      const V tubeR = f.At(offsetof(PixelState, tubeR));
      ApplyPhosphorMask16Of<MaskVectorLane>(ctx, m, cx, cy, f.At(offsetof(PixelState, maskX)), y, tubeR * tubeR, d,
                                            R, G, B, onRow);
    }
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(PhosphorMaskGroup8Vectors);
HWY_EXPORT(PhosphorMaskOtherVectors);

void StagePhosphorMask8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  if (n == 1) {  // a pixel alone: the one-pixel form, without a vector of padding
    StagePhosphorMask(ctx, s[0]);
    return;
  }
  const bool mask = PhosphorMaskOn(ctx);
  if (!HWY_DYNAMIC_DISPATCH(PhosphorMaskGroup8Vectors)(ctx, s, n, mask) && mask)
    for (int32_t i = 0; i < n; ++i) ApplyPhosphorMask8(ctx, s[i]);
}

namespace {

// The most lanes of any target, as the vector code lays a span out.
constexpr size_t kMaskDetailArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// The 16-bit or the float kernel's mask over a span (the caller has checked the
// mask is on): in lanes where the span shares the per-frame values (the time,
// and for the 16-bit kernel the scale), else pixel by pixel.
// detailOf: each pixel's luma detail, or null for its neighbour samples'.
template <typename OnePixel>
void PhosphorMaskOtherLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool floatKernel,
                            OnePixel onePixel, const float* detailOf) {
  bool shared = n > 1;
  for (int32_t i = 1; i < n && shared; ++i)
    shared = (floatKernel || s[i].d == s[0].d) &&
             std::bit_cast<uint32_t>(s[i].tBase) == std::bit_cast<uint32_t>(s[0].tBase);
  if (!shared) {
    for (int32_t i = 0; i < n; ++i) onePixel(ctx, s[i]);
    return;
  }
  if (!detailOf) {
    HWY_DYNAMIC_DISPATCH(PhosphorMaskOtherVectors)(ctx, s, n, floatKernel, nullptr);
    return;
  }
  alignas(64) float detail[kMaskDetailArray];
  for (int32_t i = 0; i < n; ++i) detail[i] = detailOf[i];
  for (size_t i = size_t(n); i < kMaskDetailArray; ++i) detail[i] = detail[n - 1];
  HWY_DYNAMIC_DISPATCH(PhosphorMaskOtherVectors)(ctx, s, n, floatKernel, detail);
}

}  // namespace

void PhosphorMask16Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0 || !PhosphorMaskOn(ctx)) return;
  PhosphorMaskOtherLanes(ctx, s, n, false, ApplyPhosphorMask16, nullptr);
}

void PhosphorMaskFloatLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0 || !PhosphorMaskOn(ctx)) return;
  // Each pixel's luma detail from the source cross around (fx, fy), the span's
  // crosses read together where the span has the prepared view.
  float detail[kPixelSpanWidth];
  if (const SamplerView* view = SpanSourceView<DepthFloat>(ctx, s, n)) {
    SpanSourceReads<DepthFloat, size_t(kPixelSpanWidth) * 4> reads;
    for (int32_t i = 0; i < n; ++i) {
      reads.Add(s[i].fx - 1.0f, s[i].fy);
      reads.Add(s[i].fx + 1.0f, s[i].fy);
      reads.Add(s[i].fx, s[i].fy - 1.0f);
      reads.Add(s[i].fx, s[i].fy + 1.0f);
    }
    reads.ReadAll(*view);
    for (int32_t i = 0; i < n; ++i) {
      const size_t at = size_t(i) * 4;
      detail[i] = LumaDetail(reads.Signal(s[i], at), reads.Signal(s[i], at + 1), reads.Signal(s[i], at + 2),
                             reads.Signal(s[i], at + 3));
    }
  } else {
    for (int32_t i = 0; i < n; ++i) {
      const SourceCross c = SampleCross<KernelFloat>(ctx, s[i], s[i].fx, s[i].fy);
      detail[i] = LumaDetail(c.l, c.r, c.u, c.d);
    }
  }
  PhosphorMaskOtherLanes(ctx, s, n, true, ApplyPhosphorMaskFloat, detail);
}

}  // namespace kova
#endif  // HWY_ONCE
