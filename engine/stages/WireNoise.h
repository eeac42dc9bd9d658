// Per-pixel wire noise: the three channels each move by a hash of the pixel and
// the raw host time value, so the noise changes with every host frame even when
// the picture is posterised. The amount n is the caller's; channels are clamped
// from below only.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/SpanScalarLane.h"

namespace kova {

#include "engine/stages/WireNoiseForm-inl.h"

// The green and blue draws' offsets from the pixel (red's is the pixel's own).
inline constexpr int32_t kWireNoiseGreenX = 113, kWireNoiseGreenY = 29, kWireNoiseBlueX = -57, kWireNoiseBlueY = 101;

template <typename K>
inline void AddWireNoise(const KOVARenderContext& ctx, PixelState& s, float n) {
  const int32_t tv = ctx.timeValue;
  const int32_t px = s.px, py = s.py;
  auto wrap = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
  WireNoiseOf<SpanScalarLane>(n, K::H(ctx, px, py, tv),
                              K::H(ctx, wrap(px, kWireNoiseGreenX), wrap(py, kWireNoiseGreenY), tv),
                              K::H(ctx, wrap(px, kWireNoiseBlueX), wrap(py, kWireNoiseBlueY), tv), s.R, s.G, s.B);
}

}  // namespace kova
