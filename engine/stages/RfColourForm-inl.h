// The RF colour interference's push written once over a lane type: L supplies
// the value type V (a float, or a vector of floats with + − ×), C(float) (a
// constant in every lane) and the budgeted maths' Sin(V) and Cos(V). The
// one-float lane (RfColourScalarLane) is what ApplyRfColour runs for one
// pixel; the lane form (engine/lanes/BeamSkirtTrailLanes.cpp) gives the same
// bits in every lane.
//
// Included once per Highway target, as BeamSkirtForm-inl.h is.
#if defined(KOVA_RF_COLOUR_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_RF_COLOUR_FORM_TOGGLE
#undef KOVA_RF_COLOUR_FORM_TOGGLE
#else
#define KOVA_RF_COLOUR_FORM_TOGGLE
#endif

#include "engine/base/PixelShared.h"
#include "engine/stages/RfColourTerms.h"

#if defined(HWY_NAMESPACE)
#define KOVA_RF_COLOUR_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_RF_COLOUR_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_RF_COLOUR_FORM_NAMESPACE {

// The push o of the slowly turning diagonal pattern at time `time` and tube
// position (tubeX, tubeY), scaled by the pixel's edge gradient:
// a = sin((time·0.1 + tubeX·0.2)·2π)·0.06 + angle,
// o = sin(((cos a·tubeX − sin a·tubeY)·freq + time·0.33)·2π)·rf·edgeGrad.
template <class L>
inline typename L::V RfColourPushOf(const RfColourTerms& f, typename L::V time, typename L::V tubeX,
                                    typename L::V tubeY, typename L::V edgeGrad) {
  using V = typename L::V;
  const V a = L::Sin((time * L::C(0.1f) + tubeX * L::C(0.2f)) * L::C(kTwoPi)) * L::C(0.06f) + L::C(f.angle);
  return L::Sin(((L::Cos(a) * tubeX - L::Sin(a) * tubeY) * L::C(f.freq) + time * L::C(0.33f)) * L::C(kTwoPi)) *
         L::C(f.rf) * edgeGrad;
}

}  // namespace KOVA_RF_COLOUR_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_RF_COLOUR_FORM_NAMESPACE

#endif  // KOVA_RF_COLOUR_FORM_TOGGLE
