// The 16-bit kernel's glow: nine weighted source taps around the sample
// position, their weighted mean as the glow colour, added as light with the
// beam skirt's side taps (AddGlowLight).
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/base/PixelShared.h"

namespace kova {

// The glow's radius in pixels: (L709 × beamGain × 1.5 + 1) × max(2, width × 0.004).
inline float Glow16Radius(const KOVARenderContext& ctx, const PixelState& s) {
  const float L = L709(s.R, s.G, s.B);
  return (L * float(ctx.beamGain) * 1.5f + 1.0f) * std::max(2.0f, float(ctx.width) * 0.004f);
}

// The glow's nine reads around (fx, fy) at radius r, read i at (xs[i], ys[i]):
// the centre, (∓0.7 r, ∓0.7 r) in the order (−,−), (+,−), (−,+), (+,+), then
// 1.2 r up, down, left and right; and their weights.
inline constexpr int32_t kGlow16Taps = 9;
inline constexpr float kGlow16TapWeights[kGlow16Taps] = {0.25f, 0.15f, 0.15f, 0.15f, 0.15f, 0.1f, 0.1f, 0.1f, 0.1f};
inline void Glow16TapPositions(const PixelState& s, float r, float* xs, float* ys) {
  const float a = 0.7f * r;
  const float b = 1.2f * r;
  const float dx[kGlow16Taps] = {0.0f, -a, a, -a, a, 0.0f, 0.0f, -b, b};
  const float dy[kGlow16Taps] = {0.0f, -a, -a, a, a, -b, b, 0.0f, 0.0f};
  for (int32_t i = 0; i < kGlow16Taps; ++i) {
    xs[i] = s.fx + dx[i];
    ys[i] = s.fy + dy[i];
  }
}

// The glow colour from its nine reads (t[i] gives read i as a WorkPixel): the
// weighted sums in tap order divided by the weight sum.
template <typename Taps>
inline WorkPixel Glow16ColourFromTaps(const Taps& t) {
  float accR = 0.0f, accG = 0.0f, accB = 0.0f, accW = 0.0f;
  for (int32_t i = 0; i < kGlow16Taps; ++i) {
    const WorkPixel p = t[size_t(i)];
    const float w = kGlow16TapWeights[i];
    accR += w * p.r;
    accG += w * p.g;
    accB += w * p.b;
    accW += w;
  }
  return WorkPixel{0.0f, accR / accW, accG / accW, accB / accW};
}

// When g = glow / 100 > 0.001 and fast mode is off: the glow colour of the nine
// taps at Glow16Radius, added as light with the beam skirt's side taps.
inline void ApplyGlow16(const KOVARenderContext& ctx, PixelState& s) {
  const float g = float(ctx.glow) / 100.0f;
  if (!(g > 0.001f) || ctx.fastMode) return;
  const float r = Glow16Radius(ctx, s);
  float xs[kGlow16Taps], ys[kGlow16Taps];
  Glow16TapPositions(s, r, xs, ys);
  WorkPixel taps[kGlow16Taps];
  for (int32_t i = 0; i < kGlow16Taps; ++i) taps[i] = SampleSignal<Kernel16>(ctx, s, xs[i], ys[i]);
  const WorkPixel gc = Glow16ColourFromTaps(taps);
  AddGlowLight<Kernel16>(ctx, s, r, gc.r, gc.g, gc.b, g);
}

}  // namespace kova
