// The camera that films the television: its exposure gain, white balance and
// sensor noise on one pixel's colour. The 8-bit and 16-bit kernels both run it
// after the tube physics; its noise is always seeded with the context's wire
// seed, whatever hash the calling kernel uses elsewhere.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"

namespace kova {

// The settings' part, taken once for many pixels: the exposure gain (2^EV in
// single precision times the ISO gain), the white balance's factors of red and
// blue (when it acts: more than 10 K from 6500 K, within 2000..12000 K), and
// the sensor noise's amplitude (when the noise is above 0.0001).
struct CameraExposureTerms {
  float gain;
  bool balance;
  float balanceR, balanceB;
  bool noise;
  float amp;
};

CameraExposureTerms PrepareCameraExposure(const KOVARenderContext& ctx);

// The camera with prepared terms; x, y only seed the noise (with the wire seed
// ctx.wireSeed). The channels are read and written; exposure and white balance
// do not clamp, the noise clamps at 0 only.
inline void ApplyCameraExposureWith(const KOVARenderContext& ctx, const CameraExposureTerms& c, int32_t x, int32_t y,
                                    float* r, float* g, float* b) {
  *r *= c.gain;
  *g *= c.gain;
  *b *= c.gain;
  if (c.balance) {
    *r *= c.balanceR;
    *b *= c.balanceB;
  }
  // Sensor noise: static over time, follows the wire seed.
  if (c.noise) {
    const auto wrapAdd = [](int32_t a, int32_t k) { return int32_t(uint32_t(a) + uint32_t(k)); };
    *r = std::max(0.0f, *r + (HashNoiseSeeded(&ctx, x, y, 0) - 0.5f) * c.amp);
    *g = std::max(0.0f, *g + (HashNoiseSeeded(&ctx, wrapAdd(x, 113), wrapAdd(y, 29), 1) - 0.5f) * c.amp);
    *b = std::max(0.0f, *b + (HashNoiseSeeded(&ctx, wrapAdd(x, -57), wrapAdd(y, 101), 2) - 0.5f) * c.amp);
  }
}

// The camera on one pixel with the context's settings.
inline void ApplyCameraExposure(const KOVARenderContext& ctx, int32_t x, int32_t y, float* r, float* g, float* b) {
  ApplyCameraExposureWith(ctx, PrepareCameraExposure(ctx), x, y, r, g, b);
}

}  // namespace kova
