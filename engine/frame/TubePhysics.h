// The eight tube-physics values that follow from the look (halation threshold
// and radius, beam current limit, supply sag, raster bloom, colour temperature
// drift, retrace line, focus drift). One formula serves the CPU render context
// (in double) and the GPU parameter block (in float): each side fills the inputs
// record from its own fields and stores the results back.
#pragma once

#include <algorithm>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

template <typename T>
struct TubePhysicsInputs {
  T beamGain, warmupGlow, halation, glow, diffusion, bloom, phosphor, signalLoss, voltageSagCoupling;
  T focusBreathing, tubeAging, retraceLeakGain, dynamicFocus, gridBiasDrift;
  T vBlankLines;  // the retrace line shows only with V-Blank lines (above 0.5)
};

template <typename T>
struct TubePhysicsValues {
  T halationThreshold, halationRadius, beamCurrentLimit, psuSag, rasterBloom, colorTempShift, hRetraceLine,
      focusDrift;
};

// Constants are the 32-bit float values of the numbers written, at either
// precision; the beam-gain drive g is computed in float on both sides.
template <typename T>
TubePhysicsValues<T> ComputeTubePhysics(const TubePhysicsInputs<T>& in) {
  auto clamp = [](T v, T lo, T hi) { return std::min(hi, std::max(lo, v)); };
  const T g = T(std::min(1.0f, std::max(0.0f, (float(in.beamGain) - 1.0f) * 0.75f)));
  const T w = T(0.1f) * in.warmupGlow;

  TubePhysicsValues<T> out;
  out.halationThreshold = clamp(T(62.0f) - T(0.2f) * in.halation - T(0.1f) * in.glow - T(10.0f) * g, T(28), T(85));
  out.halationRadius =
      clamp(T(0.55f) * in.halation + T(70.0f) + T(0.35f) * in.glow + T(0.2f) * in.diffusion + w, T(55), T(180));
  out.beamCurrentLimit =
      clamp(T(0.18f) * in.bloom + T(42.0f) * g + T(0.1f) * in.phosphor + T(0.16f) * in.signalLoss, T(0), T(100));
  out.psuSag = clamp(T(0.3f) * in.voltageSagCoupling + T(0.35f) * in.signalLoss + T(26.0f) * g + T(0.1f) * in.bloom,
                     T(0), T(100));
  out.rasterBloom = clamp(T(0.26f) * in.bloom + T(18.0f) * g + T(0.12f) * in.focusBreathing + w, T(0), T(100));
  out.colorTempShift = clamp(T(0.18f) * in.tubeAging + T(0.22f) * in.halation + T(16.0f) * g +
                                 T(0.08f) * in.phosphor + w,
                             T(0), T(100));
  out.hRetraceLine = in.vBlankLines > T(0.5f) ? clamp(T(0.12f) * in.glow + T(4.0f) + T(0.18f) * in.signalLoss +
                                                          T(0.1f) * in.retraceLeakGain,
                                                      T(0), T(100))
                                              : T(0);
  out.focusDrift = clamp(T(0.35f) * in.dynamicFocus + T(0.3f) * in.focusBreathing + T(0.2f) * in.gridBiasDrift +
                             T(0.15f) * in.tubeAging,
                         T(0), T(100));
  return out;
}

// Reads the look from a record that names its fields like the render context and
// the GPU block do, and stores the eight derived fields back into it, at
// precision T.
template <typename T, typename Record>
void DeriveTubePhysicsInPlace(Record& r) {
  TubePhysicsInputs<T> in;
  in.beamGain = T(r.beamGain);
  in.warmupGlow = T(r.warmupGlow);
  in.halation = T(r.halation);
  in.glow = T(r.glow);
  in.diffusion = T(r.diffusion);
  in.bloom = T(r.bloom);
  in.phosphor = T(r.phosphor);
  in.signalLoss = T(r.signalLoss);
  in.voltageSagCoupling = T(r.voltageSagCoupling);
  in.focusBreathing = T(r.focusBreathing);
  in.tubeAging = T(r.tubeAging);
  in.retraceLeakGain = T(r.retraceLeakGain);
  in.dynamicFocus = T(r.dynamicFocus);
  in.gridBiasDrift = T(r.gridBiasDrift);
  in.vBlankLines = T(r.vBlankLines);

  const TubePhysicsValues<T> v = ComputeTubePhysics(in);
  r.halationThreshold = v.halationThreshold;
  r.halationRadius = v.halationRadius;
  r.beamCurrentLimit = v.beamCurrentLimit;
  r.psuSag = v.psuSag;
  r.rasterBloom = v.rasterBloom;
  r.colorTempShift = v.colorTempShift;
  r.hRetraceLine = v.hRetraceLine;
  r.focusDrift = v.focusDrift;
}

// Fills the eight derived tube fields of the context from its look (in double).
// The frame driver calls it once per frame after the preset switches and before
// the picture-level feedback.
void DeriveTubeParams(KOVARenderContext& ctx);

}  // namespace kova
