#include "engine/stages/CameraExposure.h"

#include <algorithm>
#include <cmath>

#include "engine/base/HashNoise.h"

namespace kova {

namespace {
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
}  // namespace

void ApplyCameraExposure(const KOVARenderContext& ctx, int32_t x, int32_t y, float* r, float* g, float* b) {
  // Exposure: 2^EV (single precision) times the ISO gain, no clamp.
  const float iso = std::max(0.1f, float(ctx.isoGain));
  const float gain = ExposureStopsGain(ctx.preparedConstants, float(ctx.exposureCompEV)) * iso;
  *r *= gain;
  *g *= gain;
  *b *= gain;

  // White balance between 2000 K and 12000 K; a warm setting cools the picture.
  float k = float(ctx.wbKelvin);
  if (k > 12000.0f) k = 12000.0f;
  if (k < 2000.0f) k = 2000.0f;
  if (std::fabs(k - 6500.0f) > 10.0f) {
    if (k < 6500.0f) {
      const float t = (6500.0f - k) / 4500.0f;
      *r *= 1.0f - 0.4f * t;
      *b *= 1.0f + 0.6f * t;
    } else {
      const float u = 0.4f * (k - 6500.0f) / 5500.0f;
      *r *= 1.0f + u;
      *b *= 1.0f - u;
    }
  }

  // Sensor noise: static over time, follows the wire seed.
  const float noise = float(ctx.sensorNoise);
  if (noise > 0.0001f) {
    const float amp = std::sqrt(iso) * noise * 0.002f;
    *r = std::max(0.0f, *r + (HashNoiseSeeded(&ctx, x, y, 0) - 0.5f) * amp);
    *g = std::max(0.0f, *g + (HashNoiseSeeded(&ctx, WrapAdd(x, 113), WrapAdd(y, 29), 1) - 0.5f) * amp);
    *b = std::max(0.0f, *b + (HashNoiseSeeded(&ctx, WrapAdd(x, -57), WrapAdd(y, 101), 2) - 0.5f) * amp);
  }
}

}  // namespace kova
