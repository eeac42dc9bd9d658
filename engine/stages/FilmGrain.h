// Film-like grain: two hashes (one changing 60 times a second with the plain
// time, one static at a stretched position), scaled by the square root of the
// picture level; green moves 0.9 and blue 1.1 times as far as red. Channels are
// clamped from below only.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The signed offset of red: within ±0.006 × (0.7 √L + 0.3).
template <typename K>
inline float FilmGrainOffset(const KOVARenderContext& ctx, const PixelState& s) {
  const float g1 = K::H(ctx, s.px, s.py, TruncToInt32(s.t * 60.0f + 7703.0f));
  const float g2 = K::H(ctx, TruncToInt32(float(s.px) * 1.7f), TruncToInt32(float(s.py) * 1.3f), 5501);
  const float q = std::sqrt(std::max(0.0f, L709(s.R, s.G, s.B)));
  return ((g2 - 0.5f) * 0.008f + (g1 - 0.5f) * 0.004f) * (q * 0.7f + 0.3f);
}

template <typename K>
inline void ApplyFilmGrain(const KOVARenderContext& ctx, PixelState& s) {
  const float gr = FilmGrainOffset<K>(ctx, s);
  s.R = std::max(0.0f, s.R + gr);
  s.G = std::max(0.0f, s.G + 0.9f * gr);
  s.B = std::max(0.0f, s.B + 1.1f * gr);
}

}  // namespace kova
