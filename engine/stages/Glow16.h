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
float Glow16Radius(const KOVARenderContext& ctx, const PixelState& s);
inline float Glow16RadiusScale(const KOVARenderContext& ctx) { return std::max(2.0f, float(ctx.width) * 0.004f); }

// The glow's nine reads around (fx, fy) at radius r, read i at (xs[i], ys[i]):
// the centre, (∓0.7 r, ∓0.7 r) in the order (−,−), (+,−), (−,+), (+,+), then
// 1.2 r up, down, left and right; and their weights.
inline constexpr int32_t kGlow16Taps = 9;
inline constexpr float kGlow16TapWeights[kGlow16Taps] = {0.25f, 0.15f, 0.15f, 0.15f, 0.15f, 0.1f, 0.1f, 0.1f, 0.1f};
void Glow16TapPositions(const PixelState& s, float r, float* xs, float* ys);

// The glow colour from its nine reads (taps[i] read i): the weighted sums in
// tap order divided by the weight sum.
WorkPixel Glow16ColourFrom(const WorkPixel* taps);
template <typename Taps>
inline WorkPixel Glow16ColourFromTaps(const Taps& t) {
  WorkPixel taps[kGlow16Taps];
  for (int32_t i = 0; i < kGlow16Taps; ++i) taps[i] = t[size_t(i)];
  return Glow16ColourFrom(taps);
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
