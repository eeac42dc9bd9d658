// The colour side of circuit bending: the previous frame fed back into the
// picture, a DC offset, a bit-pattern texture and scramble noise, shared by the
// CPU kernels, around each kernel's own table of colour modes.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/ScalarLane.h"

namespace kova {

constexpr int32_t kBendOff = 1;
constexpr int32_t kBendInvert = 2;
constexpr int32_t kBendSolarize = 3;
constexpr int32_t kBendSyncMash = 4;
constexpr int32_t kBendFeedback = 5;
constexpr int32_t kBendLumaFold = 6;
constexpr int32_t kBendChromaWarp = 7;
constexpr int32_t kBendDigitalTrash = 8;
constexpr int32_t kBendAnalogShred = 9;

// The bend controls on their 0..1 scale: amount, DC offset, texture, scramble.
struct BendAmounts {
  float amount, dc, tex, scr;
};

BendAmounts BendAmountsOf(const KOVARenderContext& ctx);

// Feedback (bend mode 5 with a valid trail frame; otherwise nothing): the trail
// image, sampled in its own size and format at (fx, fy) turned by scr·0.1 and
// drawn in by amount·0.1 around the picture centre, mixed in by bendDecay; above
// amount 0.5 the channels rotate (R takes G, G takes B, B takes R).
void ApplyBendFeedback(const KOVARenderContext& ctx, PixelState& s, const BendAmounts& b);

// The DC offset (when |dc| > 0.001) and the texture of the bits of int(fx) and
// int(fy) (when tex > 0.001), both added to every channel.
void ApplyBendOffsetAndTexture(PixelState& s, const BendAmounts& b);

// Scramble noise H(px, py, timeValue) − 0.5 times scr on every channel (when scr >
// 0.001), then every channel clamped to 0..1 (always: it ends every bend mode).
#include "engine/stages/BendColourForm-inl.h"
template <typename K>
inline void ApplyBendScrambleAndClamp(const KOVARenderContext& ctx, PixelState& s, const BendAmounts& b) {
  BendScrambleAndClampOf<ScalarLane>(b.scr, [&] { return K::H(ctx, s.px, s.py, ctx.timeValue); }, s.R, s.G, s.B);
}

// The 8-bit kernel's table of colour modes (Invert, Solarize, Sync Mash, Luma
// Fold, Chroma Warp, Digital Trash, Analog Shred; Feedback and unknown modes add
// nothing here).
void ApplyBendColourMode8(const KOVARenderContext& ctx, PixelState& s, int32_t mode, const BendAmounts& b);

// The 16-bit and float kernels' table: Invert and Solarize as the 8-bit ones; Sync Mash
// adds sin(R × 10 + scr × 20) × amount; Feedback wraps each channel plus
// (0.3 R + 0.6 G + 0.1 B) × amount × 2 into 0..1; Luma Fold |sin(c × 3.14159 ×
// k)|; Chroma Warp by Y × amount × 6.283 + scr × 10; Digital Trash on the 16-bit
// channel values and amount; Analog Shred fmod(|(c − 0.5) k + 0.5|, 1); k =
// amount × 10 + 1.
void ApplyBendColourMode16(PixelState& s, int32_t mode, const BendAmounts& b);

// The 16-bit and float kernels' bend colours, when bendMode > 1: the
// feedback, offset and texture, their colour-mode table, then the scramble and
// the clamp.
template <typename K>
inline void ApplyBendColoursDeep(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.bendMode > kBendOff)) return;
  const BendAmounts bend = BendAmountsOf(ctx);
  ApplyBendFeedback(ctx, s, bend);
  ApplyBendOffsetAndTexture(s, bend);
  ApplyBendColourMode16(s, ctx.bendMode, bend);
  ApplyBendScrambleAndClamp<K>(ctx, s, bend);
}

}  // namespace kova
