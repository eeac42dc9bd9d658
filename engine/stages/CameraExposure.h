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

// Hash c of the sensor noise reads the column and row moved by
// kCameraNoiseOffsets[c] (wrapping) with c as its third input.
inline constexpr int32_t kCameraNoiseOffsets[3][2] = {{0, 0}, {113, 29}, {-57, 101}};

// The sensor noise's three hashes at (x, y) with the hash seeded by seed.
inline void CameraNoiseHashesWithSeed(int32_t seed, int32_t x, int32_t y, float* h) {
  const auto wrapAdd = [](int32_t a, int32_t k) { return int32_t(uint32_t(a) + uint32_t(k)); };
  for (int32_t c = 0; c < 3; ++c)
    h[c] = HashNoiseWithSeed(seed, wrapAdd(x, kCameraNoiseOffsets[c][0]), wrapAdd(y, kCameraNoiseOffsets[c][1]), c);
}

// The sensor noise's three hashes at (x, y): static over time, following the wire seed.
inline void CameraNoiseHashes(const KOVARenderContext& ctx, int32_t x, int32_t y, float* h) {
  CameraNoiseHashesWithSeed(ctx.wireSeed, x, y, h);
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
