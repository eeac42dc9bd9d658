// The first camera stage, always on: exposure gain with the tube's vignette
// gain (where the vignette darkens the picture, and where a pixel outside the
// tube turns black), white balance and sensor noise. The later camera-exposure
// stage applies exposure, balance and noise once more.
#pragma once
#include <cmath>

#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/SpanScalarLane.h"

namespace kova {

// White-balance tint: clamp((k − 6500)/2000, −1, 1) × 0.06 with k the kelvin
// value clamped to 2500..8000 (−0.06 at 2500 K and below, 0.045 at 8000 K and above).
inline float WhiteBalanceTint(double wbKelvin) {
  const float k = ClampF(float(wbKelvin), 2500.0f, 8000.0f);
  return ClampF((k - 6500.0f) / 2000.0f, -1.0f, 1.0f) * 0.06f;
}

// The values that read only the context: the exposure gain (with the ISO
// gain), the white balance's tint and the sensor noise's size.
struct InlineExposureTerms {
  float gain, tint, noise;
};
inline InlineExposureTerms InlineExposureTermsOf(const KOVARenderContext& ctx) {
  const float iso = float(ctx.isoGain);
  return InlineExposureTerms{ExposureStopsGain(ctx.preparedConstants, float(ctx.exposureCompEV)) * iso,
                             WhiteBalanceTint(ctx.wbKelvin),
                             float(ctx.sensorNoise) / 100.0f * ((iso - 1.0f) * 0.1f + 0.02f)};
}

#include "engine/stages/InlineExposureForm-inl.h"

// The hash draws of the pixel's sensor noise: the red, green and blue channels'.
inline constexpr int32_t kSensorNoiseSalts[3] = {17, 19, 23};

template <typename K>
inline void ApplyInlineExposure(const KOVARenderContext& ctx, PixelState& s) {
  InlineExposureOf<SpanScalarLane>(InlineExposureTermsOf(ctx), s.vignetteGain,
                                   K::H(ctx, s.px, s.py, kSensorNoiseSalts[0]),
                                   K::H(ctx, s.px, s.py, kSensorNoiseSalts[1]),
                                   K::H(ctx, s.px, s.py, kSensorNoiseSalts[2]), s.R, s.G, s.B);
}

}  // namespace kova
