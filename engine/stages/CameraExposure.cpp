#include "engine/stages/CameraExposure.h"

#include <cmath>

#include "engine/frame/FrameConstants.h"

namespace kova {

CameraExposureTerms PrepareCameraExposure(const KOVARenderContext& ctx) {
  CameraExposureTerms c{};
  // Exposure: 2^EV (single precision) times the ISO gain, no clamp.
  const float iso = std::max(0.1f, float(ctx.isoGain));
  c.gain = ExposureStopsGain(ctx.preparedConstants, float(ctx.exposureCompEV)) * iso;

  // White balance between 2000 K and 12000 K; a warm setting cools the picture.
  float k = float(ctx.wbKelvin);
  if (k > 12000.0f) k = 12000.0f;
  if (k < 2000.0f) k = 2000.0f;
  c.balance = std::fabs(k - 6500.0f) > 10.0f;
  if (k < 6500.0f) {
    const float t = (6500.0f - k) / 4500.0f;
    c.balanceR = 1.0f - 0.4f * t;
    c.balanceB = 1.0f + 0.6f * t;
  } else {
    const float u = 0.4f * (k - 6500.0f) / 5500.0f;
    c.balanceR = 1.0f + u;
    c.balanceB = 1.0f - u;
  }

  const float noise = float(ctx.sensorNoise);
  c.noise = noise > 0.0001f;
  c.amp = std::sqrt(iso) * noise * 0.002f;
  return c;
}

}  // namespace kova
