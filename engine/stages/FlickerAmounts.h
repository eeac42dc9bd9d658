// Two amounts worked out with the glare and added later with the signal noise:
// the noise flicker at the field rate and the diagonal RF interference pattern.
// Both follow the posterised time. Shared by the 8-bit and 16-bit kernels.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// sin(tBase × 2π × fieldRate / 60) × noise / 100 × 0.02.
float NoiseFlickerAmount(const KOVARenderContext& ctx, const PixelState& s);

// 0 unless RF interference is on with a strength and frequency above 0.0001;
// then two crossing sine waves along the pattern's angle, at most ±0.14 × strength.
float RfPatternAmount(const KOVARenderContext& ctx, const PixelState& s);

// RfPatternAmount of s[0 .. n - 1] into amounts (n at most kPixelSpanWidth):
// the pattern's angle taken once while tBase keeps its bits, the waves and
// the amounts in one pass of lanes (the same bits).
void RfPatternAmountsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, float* amounts);

}  // namespace kova
