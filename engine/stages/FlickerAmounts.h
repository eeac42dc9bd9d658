// Two amounts worked out with the glare and added later with the signal noise:
// the noise flicker at the field rate and the diagonal RF interference pattern.
// Both follow the posterised time. Shared by the 8-bit and 16-bit kernels.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// sin(tBase × 2π × fieldRate / 60) × noise / 100 × 0.02.
float NoiseFlickerAmount(const KOVARenderContext& ctx, const PixelState& s);

// 0 unless RF interference is on with a strength and frequency above 0.0001;
// then two crossing sine waves along the pattern's angle, at most ±0.14 × strength.
float RfPatternAmount(const KOVARenderContext& ctx, const PixelState& s);

// The same in pieces, for a span form that takes the pattern's turn once
// while the pixels share tBase and its sines in lanes: whether it is on, the
// sine and cosine of its angle at tBase, the phases of its fine and broad
// waves at the pixel, and the amount from the two waves' sines.
struct RfPatternTurn {
  float sa, ca;
};
bool RfPatternOn(const KOVARenderContext& ctx);
RfPatternTurn RfPatternTurnAt(const KOVARenderContext& ctx, float tBase);
void RfPatternPhases(const KOVARenderContext& ctx, const RfPatternTurn& turn, const PixelState& s, float& fine,
                     float& broad);
float RfPatternFromWaves(const KOVARenderContext& ctx, const PixelState& s, float fine, float broad);

}  // namespace kova
