// The beam skirt's arithmetic written once over a lane type (the lane
// interface of PhosphorMaskForm-inl.h: C, Abs, Lt, Select and the budgeted
// Exp): the spread, gain and lean from the pixel's colour and its cross, then
// the taps' weights and the blur over the reach. The one-float lane is what
// ApplyBeamSkirt runs for one pixel (every kernel); the lane form
// (engine/lanes/BeamSkirtTrailLanes.cpp) gives the same bits in every lane:
// the same operations in the same order, std::min/std::max written out with
// their argument order.
//
// Included once per Highway target, as PhosphorMaskForm-inl.h is (a lane form's
// file must not include the one-float form before its targets: their toggle
// guard is shared).
#if defined(KOVA_BEAM_SKIRT_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_BEAM_SKIRT_FORM_TOGGLE
#undef KOVA_BEAM_SKIRT_FORM_TOGGLE
#else
#define KOVA_BEAM_SKIRT_FORM_TOGGLE
#endif

#include <cstdint>

#include "engine/stages/BeamSkirtTerms.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

// The lane forms inlined into every caller (a span pass may call them twice).
#if defined(HWY_NAMESPACE)
#define KOVA_SKIRT_FORM_NAMESPACE HWY_NAMESPACE
#define KOVA_SKIRT_FORM_INLINE HWY_INLINE
#else
#define KOVA_SKIRT_FORM_NAMESPACE scalar_form
#define KOVA_SKIRT_FORM_INLINE inline
#endif

namespace kova {
namespace KOVA_SKIRT_FORM_NAMESPACE {

template <class L>
struct SkirtColourOf {
  typename L::V r, g, b;
};

// Σ over R, G, B of |a − b|.
template <class L>
inline typename L::V SkirtColourDistanceOf(const SkirtColourOf<L>& a, const SkirtColourOf<L>& b) {
  return L::Abs(a.r - b.r) + L::Abs(a.g - b.g) + L::Abs(a.b - b.b);
}

// The pixel's spread k and wide gain g from its colour (R, G, B) and its cross.
template <class L>
KOVA_SKIRT_FORM_INLINE void BeamSkirtSpreadAndGainOf(const BeamSkirtFrameTerms& f, typename L::V R, typename L::V G,
                                     typename L::V B, const SkirtColourOf<L>& l, const SkirtColourOf<L>& r,
                                     const SkirtColourOf<L>& u, const SkirtColourOf<L>& d, typename L::V& k,
                                     typename L::V& g) {
  using V = typename L::V;
  const V gv = SkirtColourDistanceOf<L>(d, u);
  const V gs = SkirtColourDistanceOf<L>(r, l) + gv;
  const V luma = L709Of<L>(R, G, B);
  k = MaxOf<L>(L::C(0.001f), (L::C(f.gainSpread) * luma + L::C(1.0f)) * L::C(f.spotSigma)) /
      ((gv / (gs + L::C(0.000001f))) * L::C(0.3f) + L::C(0.85f));
  g = (MinOf<L>(L::C(1.0f), gs) * L::C(0.3f) + L::C(0.7f)) * L::C(f.skirtGain);
  if (f.lumaWeightedGain) g = g * (luma * L::C(0.3f) + L::C(0.7f));
}

// The blur over the reach of (R, G, B), written back to them: tap j's weight
// w = Exp(−wideSpread · j² · k) · g + Exp(−j² · k), right taps by (1 + a) w and
// left ones by (1 − a) w; the taps one pixel out are the cross's right and
// left, farTap(j, right, left) gives those j = 2 .. reach out. The Exp of an
// exponent met before is taken again, not worked out twice (the same value).
template <class L, class FarTap>
KOVA_SKIRT_FORM_INLINE void BeamSkirtBlurOf(const BeamSkirtFrameTerms& f, typename L::V& R, typename L::V& G, typename L::V& B,
                            const SkirtColourOf<L>& crossLeft, const SkirtColourOf<L>& crossRight, typename L::V k,
                            typename L::V g, FarTap farTap) {
  using V = typename L::V;
  const float a = f.lean;
  V sumR = R, sumG = G, sumB = B, sumW = L::C(1.0f);
  // The narrow parts of the first taps kept: a wide exponent equal to an
  // earlier narrow one (wideSpread · j² = m², as 0.25 · (2m)²) takes its value.
  constexpr int32_t kKeptNarrow = 8;
  V keptNarrow[kKeptNarrow];
  for (int32_t j = 1; j <= f.reach; ++j) {
    const float wideFactor = BeamSkirtWideFactor(f.wideSpread, j);
    int32_t same = 0;
    for (int32_t m = 1; m < j && m <= kKeptNarrow; ++m)
      if (BeamSkirtNarrowFactor(m) == wideFactor) same = m;
    const V wide = same > 0 ? keptNarrow[same - 1] : L::Exp(L::C(wideFactor) * k);
    const V narrow = L::Exp(L::C(BeamSkirtNarrowFactor(j)) * k);
    if (j <= kKeptNarrow) keptNarrow[j - 1] = narrow;
    const V w = wide * g + narrow;
    const V wr = L::C(1.0f + a) * w, wl = L::C(1.0f - a) * w;
    SkirtColourOf<L> right = crossRight, left = crossLeft;
    if (j > 1) farTap(j, right, left);
    sumR = sumR + (right.r * wr + left.r * wl);
    sumG = sumG + (right.g * wr + left.g * wl);
    sumB = sumB + (right.b * wr + left.b * wl);
    sumW = sumW + (wr + wl);
  }
  R = sumR / sumW;
  G = sumG / sumW;
  B = sumB / sumW;
}

}  // namespace KOVA_SKIRT_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_SKIRT_FORM_NAMESPACE
#undef KOVA_SKIRT_FORM_INLINE

#endif  // KOVA_BEAM_SKIRT_FORM_TOGGLE
