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
#include "engine/stages/LineGainScalarLane.h"

namespace kova {

// The noise of amount n at pixel (px, py) on the colour (r, g, b).
template <typename K>
inline void AddWireNoiseTo(const KOVARenderContext& ctx, int32_t px, int32_t py, float n, float& r, float& g,
                           float& b) {
  const int32_t tv = ctx.timeValue;
  auto wrap = [](int32_t a, int32_t c) { return int32_t(uint32_t(a) + uint32_t(c)); };
  scalar_form::WireNoiseOf<LineGainScalarLane>(n, K::H(ctx, px, py, tv), K::H(ctx, wrap(px, 113), wrap(py, 29), tv),
                                               K::H(ctx, wrap(px, -57), wrap(py, 101), tv), r, g, b);
}

template <typename K>
inline void AddWireNoise(const KOVARenderContext& ctx, PixelState& s, float n) {
  AddWireNoiseTo<K>(ctx, s.px, s.py, n, s.R, s.G, s.B);
}

}  // namespace kova
