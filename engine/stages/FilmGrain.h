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
// FilmGrainSlot and FilmGrainRow are the hashes' inputs that the time and the
// row alone decide.
// Slot = trunc(t × 60 + 7703), row = trunc(py × 1.3).
inline constexpr float kFilmGrainSlotRate = 60.0f, kFilmGrainSlotStart = 7703.0f, kFilmGrainRowStretch = 1.3f;
inline int32_t FilmGrainSlot(float t) { return TruncToInt32(t * kFilmGrainSlotRate + kFilmGrainSlotStart); }
inline int32_t FilmGrainRow(int32_t py) { return TruncToInt32(float(py) * kFilmGrainRowStretch); }
// The static hash's column stretch and third input.
inline constexpr float kFilmGrainColumnStretch = 1.7f;
inline constexpr int32_t kFilmGrainStaticSalt = 5501;
template <typename K>
inline void FilmGrainHashesAt(const KOVARenderContext& ctx, int32_t px, int32_t py, int32_t slot, int32_t row,
                              float& g1, float& g2) {
  g1 = K::H(ctx, px, py, slot);
  g2 = K::H(ctx, TruncToInt32(float(px) * kFilmGrainColumnStretch), row, kFilmGrainStaticSalt);
}
template <typename K>
inline void FilmGrainHashes(const KOVARenderContext& ctx, const PixelState& s, float& g1, float& g2) {
  FilmGrainHashesAt<K>(ctx, s.px, s.py, FilmGrainSlot(s.t), FilmGrainRow(s.py), g1, g2);
}

template <typename K>
inline void ApplyFilmGrain(const KOVARenderContext& ctx, PixelState& s) {
  float g1, g2;
  FilmGrainHashes<K>(ctx, s, g1, g2);
  FilmGrainOf<GlareEncodingScalarLane>(g1, g2, s.R, s.G, s.B);
}

}  // namespace kova
