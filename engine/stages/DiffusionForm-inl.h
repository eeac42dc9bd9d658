// The glass diffusion's mix written once over a lane type (the lane interface
// of PhosphorMaskForm-inl.h: C, Lt, Select and the budgeted Pow): the ring's
// lifted channels and their mix into the colour. The one-float lane is what
// MixDiffusion runs for one pixel (every kernel); the lane form
// (engine/lanes/BeamSkirtTrailLanes.cpp) gives the same bits in every lane.
//
// Included once per Highway target, as BeamSkirtForm-inl.h is.
#if defined(KOVA_DIFFUSION_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_DIFFUSION_FORM_TOGGLE
#undef KOVA_DIFFUSION_FORM_TOGGLE
#else
#define KOVA_DIFFUSION_FORM_TOGGLE
#endif

#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_DIFFUSION_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_DIFFUSION_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_DIFFUSION_FORM_NAMESPACE {

// One channel of the ring summed (from 0, in tap order) to sum, lifted: the
// base sum / 8 × spotGain raised to 1.15 by the budgeted pow. Taken in line
// (as is the mix), so that a vector caller keeps its lanes in registers.
template <class L>
inline __attribute__((always_inline)) typename L::V DiffusionLiftOf(typename L::V sum, typename L::V spotGain) {
  return L::Pow(sum * L::C(0.125f) * spotGain, 1.15f);
}

// Mixes the ring whose channels summed to r, g, b into (R, G, B) by
// min(0.6, (L709 · 0.5 + 0.3) · df). Without kRedAndBlue, for a caller whose
// red and blue are taken afresh later, only green is mixed (its bits the
// same): r and b are not read, and R and B are left as they are.
template <class L, bool kRedAndBlue = true>
inline __attribute__((always_inline)) void MixDiffusionOf(float df, typename L::V spotGain, typename L::V r, typename L::V g, typename L::V b,
                           typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V pg = DiffusionLiftOf<L>(g, spotGain);
  const V a = MinOf<L>(L::C(0.6f), (L709Of<L>(R, G, B) * L::C(0.5f) + L::C(0.3f)) * L::C(df));
  if constexpr (kRedAndBlue) {
    const V pr = DiffusionLiftOf<L>(r, spotGain), pb = DiffusionLiftOf<L>(b, spotGain);
    R = pr * a + (L::C(1.0f) - a) * R;
    B = pb * a + (L::C(1.0f) - a) * B;
  }
  G = pg * a + (L::C(1.0f) - a) * G;
}

}  // namespace KOVA_DIFFUSION_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_DIFFUSION_FORM_NAMESPACE

#endif  // KOVA_DIFFUSION_FORM_TOGGLE
