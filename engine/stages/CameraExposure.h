// The camera that films the television: its exposure gain, white balance and
// sensor noise on one pixel's colour. The 8-bit and 16-bit kernels both run it
// after the tube physics; its noise is always seeded with the context's wire
// seed, whatever hash the calling kernel uses elsewhere.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/GrainToGammaFormulas.h"

namespace kova {

CameraExposureTerms PrepareCameraExposure(const KOVARenderContext& ctx);

// The sensor noise's three hashes at (x, y): static over time, following the wire seed.
inline void CameraNoiseHashes(const KOVARenderContext& ctx, int32_t x, int32_t y, float* h) {
  const auto wrapAdd = [](int32_t a, int32_t k) { return int32_t(uint32_t(a) + uint32_t(k)); };
  h[0] = HashNoiseSeeded(&ctx, x, y, 0);
  h[1] = HashNoiseSeeded(&ctx, wrapAdd(x, 113), wrapAdd(y, 29), 1);
  h[2] = HashNoiseSeeded(&ctx, wrapAdd(x, -57), wrapAdd(y, 101), 2);
}

// The camera with prepared terms; x, y only seed the noise (with the wire seed
// ctx.wireSeed). The channels are read and written; exposure and white balance
// do not clamp, the noise clamps at 0 only.
inline void ApplyCameraExposureWith(const KOVARenderContext& ctx, const CameraExposureTerms& c, int32_t x, int32_t y,
                                    float* r, float* g, float* b) {
  float h[3] = {0.0f, 0.0f, 0.0f};
  if (c.noise) CameraNoiseHashes(ctx, x, y, h);
  CameraExposureOf<GlareEncodingScalarLane>(c, h[0], h[1], h[2], *r, *g, *b);
}

// The camera on one pixel with the context's settings.
inline void ApplyCameraExposure(const KOVARenderContext& ctx, int32_t x, int32_t y, float* r, float* g, float* b) {
  ApplyCameraExposureWith(ctx, PrepareCameraExposure(ctx), x, y, r, g, b);
}

}  // namespace kova
