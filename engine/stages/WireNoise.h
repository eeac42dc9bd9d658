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

namespace kova {

template <typename K>
inline void AddWireNoise(const KOVARenderContext& ctx, PixelState& s, float n) {
  const int32_t tv = ctx.timeValue;
  const int32_t px = s.px, py = s.py;
  auto wrap = [](int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); };
  s.R = std::max(0.0f, s.R + (K::H(ctx, px, py, tv) - 0.5f) * n);
  s.G = std::max(0.0f, s.G + (K::H(ctx, wrap(px, 113), wrap(py, 29), tv) - 0.5f) * n);
  s.B = std::max(0.0f, s.B + (K::H(ctx, wrap(px, -57), wrap(py, 101), tv) - 0.5f) * n);
}

}  // namespace kova
