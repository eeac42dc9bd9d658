// The 3 x 3 Gaussian's sum of its nine taps written once over a lane type: L
// supplies the value type V (a float, or a vector of floats with + ×), its
// mask type M, C(float) (a constant in every lane), Gt(a, b) and Select(m,
// yes, no). The one-float lane (GaussianScalarLane) is what GaussianFromTaps
// runs; a lane form (engine/lanes/BeamSpotLanes.cpp) gives the same bits in
// every lane.
//
// Samplers.h includes it once with KOVA_GAUSSIAN_TAPS_SCALAR defined (the
// template in kova::scalar_form); a lane form's file includes it once per
// Highway target (the toggle below) inside the target's namespace, so that it
// is compiled with each target's instructions.
#if defined(KOVA_GAUSSIAN_TAPS_SCALAR)
#ifndef KOVA_GAUSSIAN_TAPS_SCALAR_DONE
#define KOVA_GAUSSIAN_TAPS_SCALAR_DONE
#define KOVA_GAUSSIAN_FORM_NAMESPACE scalar_form
#endif
#elif defined(KOVA_GAUSSIAN_TAPS_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_GAUSSIAN_TAPS_FORM_TOGGLE
#undef KOVA_GAUSSIAN_TAPS_FORM_TOGGLE
#else
#define KOVA_GAUSSIAN_TAPS_FORM_TOGGLE
#endif
#define KOVA_GAUSSIAN_FORM_NAMESPACE HWY_NAMESPACE
#endif

#ifdef KOVA_GAUSSIAN_FORM_NAMESPACE
#include <cstdint>

namespace kova {
namespace KOVA_GAUSSIAN_FORM_NAMESPACE {

// The Gaussian from its nine taps: tap(t, r, g, b) gives tap t's channels (on
// 0..1, in the order of GaussianTapPositions), w[0 .. 2] the weights of the
// taps i² + j² = 0, 1, 2 from the centre. Each channel is the weighted sum
// (from 0, in tap order) divided by the weights' sum when that is above 0.0001.
template <class L, class Tap>
inline void GaussianFromTapsOf(const typename L::V w[3], Tap tap, typename L::V& r, typename L::V& g,
                               typename L::V& b) {
  using V = typename L::V;
  V outR = L::C(0.0f), outG = L::C(0.0f), outB = L::C(0.0f), sum = L::C(0.0f);
#pragma GCC unroll 3
  for (int32_t i = -1; i <= 1; ++i)
#pragma GCC unroll 3
    for (int32_t j = -1; j <= 1; ++j) {
      const V weight = w[i * i + j * j];
      V tr, tg, tb;
      tap((i + 1) * 3 + (j + 1), tr, tg, tb);
      outR = outR + tr * weight;
      outG = outG + tg * weight;
      outB = outB + tb * weight;
      sum = sum + weight;
    }
  const typename L::M weighed = L::Gt(sum, L::C(0.0001f));
  const V inv = L::C(1.0f) / sum;
  r = L::Select(weighed, outR * inv, outR);
  g = L::Select(weighed, outG * inv, outG);
  b = L::Select(weighed, outB * inv, outB);
}

}  // namespace KOVA_GAUSSIAN_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_GAUSSIAN_FORM_NAMESPACE

#endif  // KOVA_GAUSSIAN_FORM_NAMESPACE
