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
#include "engine/stages/GrainToGammaFormulas.h"

namespace kova {

// The grain's two hashes at the pixel: g1 changing 60 times a second with the
// plain time, g2 static at a stretched position. The rest is FilmGrainOf
// (engine/stages/GrainToGammaLaneFormulas-inl.h): red moves within ±0.006 ×
// (0.7 √L + 0.3).
template <typename K>
inline void FilmGrainHashes(const KOVARenderContext& ctx, const PixelState& s, float& g1, float& g2) {
  g1 = K::H(ctx, s.px, s.py, TruncToInt32(s.t * 60.0f + 7703.0f));
  g2 = K::H(ctx, TruncToInt32(float(s.px) * 1.7f), TruncToInt32(float(s.py) * 1.3f), 5501);
}

template <typename K>
inline void ApplyFilmGrain(const KOVARenderContext& ctx, PixelState& s) {
  float g1, g2;
  FilmGrainHashes<K>(ctx, s, g1, g2);
  FilmGrainOf<GlareEncodingScalarLane>(g1, g2, s.R, s.G, s.B);
}

}  // namespace kova
