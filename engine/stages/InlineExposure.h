// The first camera stage, always on: exposure gain with the tube's vignette
// gain (where the vignette darkens the picture, and where a pixel outside the
// tube turns black), white balance and sensor noise. The later camera-exposure
// stage applies exposure, balance and noise once more.
#pragma once
#include <cmath>

#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"

namespace kova {

// White-balance tint: clamp((k − 6500)/2000, −1, 1) × 0.06 with k the kelvin
// value clamped to 2500..8000 (−0.06 at 2500 K and below, 0.045 at 8000 K and above).
inline float WhiteBalanceTint(double wbKelvin) {
  const float k = ClampF(float(wbKelvin), 2500.0f, 8000.0f);
  return ClampF((k - 6500.0f) / 2000.0f, -1.0f, 1.0f) * 0.06f;
}

template <typename K>
inline void ApplyInlineExposure(const KOVARenderContext& ctx, PixelState& s) {
  const float iso = float(ctx.isoGain);
  const float gain = ExposureStopsGain(ctx.preparedConstants, float(ctx.exposureCompEV)) * iso;
  s.R = s.R * s.vignetteGain * gain;
  s.G = s.G * s.vignetteGain * gain;
  s.B = s.B * s.vignetteGain * gain;

  const float tint = WhiteBalanceTint(ctx.wbKelvin);
  s.R = s.R * (1.0f - tint);
  s.B = s.B * (1.0f + tint);

  const float n =
      ((1.0f - L709(s.R, s.G, s.B)) * 0.6f + 0.4f) * (float(ctx.sensorNoise) / 100.0f * ((iso - 1.0f) * 0.1f + 0.02f));
  s.R = Clamp01(s.R + (K::H(ctx, s.px, s.py, 17) - 0.5f) * n);
  s.G = Clamp01(s.G + (K::H(ctx, s.px, s.py, 19) - 0.5f) * 0.8f * n);
  s.B = Clamp01(s.B + (K::H(ctx, s.px, s.py, 23) - 0.5f) * 1.2f * n);
}

}  // namespace kova
