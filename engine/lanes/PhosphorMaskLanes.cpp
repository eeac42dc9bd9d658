#include "engine/lanes/PhosphorMaskLanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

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

// The vector lane of the mask formulas.
using MaskVectorLane = VectorLane<MaskTag>;
using MaskStateLanes = SpanStateLanes<MaskTag>;

// The group on s[0 .. n - 1]: the neighbour filters, then the mask when
// withMask (the span shares the mask's per-frame values).
void PhosphorMaskGroup8Vectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool withMask) {
  using V = MaskVectorLane::V;
  const MaskTag df;
  float cx = 0.0f, cy = 0.0f;
  MoireFrameTerms m{};
  if (withMask) {
    ConvergenceOffset(ctx, s[0].tBase, &cx, &cy);
    m = MoireFrameTermsOf(ctx, s[0].maskW, s[0].maskH, float(s[0].d), PreparedMoireDriftOf(ctx));
  }
  OverSpanColour(MaskTag(), s, n, [&](size_t i, const MaskStateLanes& f, V& R, V& G, V& B) {
    auto colour = [&](size_t offset) {
      return ColourOf<MaskVectorLane>{f.At(offset + offsetof(WorkPixel, r)), f.At(offset + offsetof(WorkPixel, g)),
                                      f.At(offset + offsetof(WorkPixel, b))};
    };
    NeighbourPixelOf<MaskVectorLane> p{R,
                                       G,
                                       B,
                                       colour(offsetof(PixelState, nL)),
                                       colour(offsetof(PixelState, nR)),
                                       colour(offsetof(PixelState, nU)),
                                       colour(offsetof(PixelState, nD)),
                                       f.At(offsetof(PixelState, tubeX)),
                                       f.At(offsetof(PixelState, tubeY)),
                                       f.At(offsetof(PixelState, tubeR)),
                                       f.AtIntAsFloat(offsetof(PixelState, px)),
                                       f.At(offsetof(PixelState, tBase)),
                                       f.At(offsetof(PixelState, fieldRate))};
    V detail = hn::Zero(df);
    if (withMask) {
      const V l[3] = {p.nL.r, p.nL.g, p.nL.b}, r[3] = {p.nR.r, p.nR.g, p.nR.b}, u[3] = {p.nU.r, p.nU.g, p.nU.b},
              d[3] = {p.nD.r, p.nD.g, p.nD.b};
      detail = LumaDetailOf<MaskVectorLane>(l, r, u, d);
    }
    NeighbourFiltersOf<MaskVectorLane>(ctx, p);
    if (withMask) {
      const V tubeR = p.tubeR;
      ApplyPhosphorMaskAtOf<MaskVectorLane>(ctx, m, cx, cy, f.At(offsetof(PixelState, maskX)),
                                            f.At(offsetof(PixelState, maskY)), tubeR * tubeR,
                                            detail, false, p.R, p.G, p.B);
    }
    R = p.R;
    G = p.G;
    B = p.B;
  });
}

// The 16-bit kernel's mask (floatKernel false) or the float kernel's on
// s[0 .. n - 1], the span sharing the mask's per-frame values; detail[i] is
// pixel i's luma detail (a whole number of vectors, the lanes past the span
// repeating the last pixel's).
void PhosphorMaskOtherVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool floatKernel,
                              const float* detail) {
  using V = MaskVectorLane::V;
  const MaskTag df;
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s[0].tBase, &cx, &cy);
  const MoireFrameTerms m = MoireFrameTermsOf(ctx, ctx.width, ctx.height, floatKernel ? 1.0f : float(s[0].d),
                                              PreparedMoireDriftOf(ctx));
  OverSpanColour(MaskTag(), s, n, [&](size_t i, const MaskStateLanes& f, V& R, V& G, V& B) {
    const V d = hn::Load(df, detail + i);
    if (floatKernel) {
      const V tx = f.At(offsetof(PixelState, tubeX)), ty = f.At(offsetof(PixelState, tubeY));
      ApplyPhosphorMaskAtOf<MaskVectorLane>(ctx, m, cx, cy, f.AtIntAsFloat(offsetof(PixelState, px)),
                                            f.AtIntAsFloat(offsetof(PixelState, py)), tx * tx + ty * ty, d, true, R,
                                            G, B);
    } else {
      const V tubeR = f.At(offsetof(PixelState, tubeR));
      ApplyPhosphorMask16Of<MaskVectorLane>(ctx, m, cx, cy, f.At(offsetof(PixelState, maskX)),
                                            f.At(offsetof(PixelState, maskY)), tubeR * tubeR, d, R, G, B);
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
  bool shared = true;
  for (int32_t i = 1; i < n && shared; ++i)
    shared = s[i].maskW == s[0].maskW && s[i].maskH == s[0].maskH && s[i].d == s[0].d &&
             std::bit_cast<uint32_t>(s[i].tBase) == std::bit_cast<uint32_t>(s[0].tBase);
  HWY_DYNAMIC_DISPATCH(PhosphorMaskGroup8Vectors)(ctx, s, n, mask && shared);
  if (mask && !shared)
    for (int32_t i = 0; i < n; ++i) ApplyPhosphorMask8(ctx, s[i]);
}

namespace {

// The most lanes of any target, as the vector code lays a span out.
constexpr size_t kMaskDetailArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// The 16-bit or the float kernel's mask over a span (the caller has checked the
// mask is on): in lanes where the span shares the per-frame values (the time,
// and for the 16-bit kernel the scale), else pixel by pixel.
template <typename OnePixel, typename Detail>
void PhosphorMaskOtherLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool floatKernel,
                            OnePixel onePixel, Detail detailOf) {
  bool shared = n > 1;
  for (int32_t i = 1; i < n && shared; ++i)
    shared = (floatKernel || s[i].d == s[0].d) &&
             std::bit_cast<uint32_t>(s[i].tBase) == std::bit_cast<uint32_t>(s[0].tBase);
  if (!shared) {
    for (int32_t i = 0; i < n; ++i) onePixel(ctx, s[i]);
    return;
  }
  alignas(64) float detail[kMaskDetailArray];
  for (int32_t i = 0; i < n; ++i) detail[i] = detailOf(s[i]);
  for (size_t i = size_t(n); i < kMaskDetailArray; ++i) detail[i] = detail[n - 1];
  HWY_DYNAMIC_DISPATCH(PhosphorMaskOtherVectors)(ctx, s, n, floatKernel, detail);
}

}  // namespace

void PhosphorMask16Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0 || !PhosphorMaskOn(ctx)) return;
  PhosphorMaskOtherLanes(ctx, s, n, false, ApplyPhosphorMask16,
                         [](const PixelState& p) { return LumaDetail(p.nL, p.nR, p.nU, p.nD); });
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
  PhosphorMaskOtherLanes(ctx, s, n, true, ApplyPhosphorMaskFloat,
                         [&](const PixelState& p) { return detail[&p - s]; });
}

}  // namespace kova
#endif  // HWY_ONCE
