// The radial defocus written once over a lane type (the lane interface of
// PhosphorMaskForm-inl.h: C, Sqrt, Gt, Select): the tube radius, the mix
// towards the mean of the cross. The one-float lane is what ApplyRadialDefocus
// runs for one pixel (every kernel); the lane form
// (engine/lanes/BeamSkirtTrailLanes.cpp) gives the same bits in every lane.
//
// Included once per Highway target, as BeamSkirtForm-inl.h is.
#if defined(KOVA_RADIAL_DEFOCUS_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_RADIAL_DEFOCUS_FORM_TOGGLE
#undef KOVA_RADIAL_DEFOCUS_FORM_TOGGLE
#else
#define KOVA_RADIAL_DEFOCUS_FORM_TOGGLE
#endif

#include "engine/stages/BeamSkirtForm-inl.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_RADIAL_DEFOCUS_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_RADIAL_DEFOCUS_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_RADIAL_DEFOCUS_FORM_NAMESPACE {

// sqrt(tubeX² + tubeY²).
template <class L>
inline typename L::V RadialDefocusRadiusOf(typename L::V tubeX, typename L::V tubeY) {
  return L::Sqrt(tubeX * tubeX + tubeY * tubeY);
}

// The colour (R, G, B) mixed towards the mean of the cross (l, r, u, d, summed
// in that order) by a = min(0.12, gain · min(1, tubeR) · 0.18), gain the
// frame's beamGain · 0.4 + 0.6; left as it is where a is not above 0.0001.
template <class L>
inline void RadialDefocusMixOf(float gain, typename L::V tubeR, const SkirtColourOf<L>& l, const SkirtColourOf<L>& r,
                               const SkirtColourOf<L>& u, const SkirtColourOf<L>& d, typename L::V& R,
                               typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V a = MinOf<L>(L::C(0.12f), L::C(gain) * MinOf<L>(L::C(1.0f), tubeR) * L::C(0.18f));
  const auto on = L::Gt(a, L::C(0.0001f));
  const auto mixed = [&](V mean, V c) { return L::Select(on, mean * a + (L::C(1.0f) - a) * c, c); };
  R = mixed((l.r + r.r + u.r + d.r) / L::C(4.0f), R);
  G = mixed((l.g + r.g + u.g + d.g) / L::C(4.0f), G);
  B = mixed((l.b + r.b + u.b + d.b) / L::C(4.0f), B);
}

}  // namespace KOVA_RADIAL_DEFOCUS_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_RADIAL_DEFOCUS_FORM_NAMESPACE

#endif  // KOVA_RADIAL_DEFOCUS_FORM_TOGGLE
