// The phosphor trail: the previous frame's light decaying per channel with the
// phosphors' decay times, added to the colour. The kernels differ only in how
// the afterglow lifts the decay weights.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

enum class AfterglowRule {
  kPowerBlend,  // 8-bit: w mixed towards w^0.25 by 0.3·ag (red, blue) and by ag (green)
  kLiftDark,    // 16-bit and float: w += (1 − min(1, 4·trail))·ag·0.05
  kNone,        // no afterglow
};

// The three decay weights for a trail colour (tr, tg, tb): exp(−2.3·fm/decay)
// (the budgeted exp) with fm = frameMs (16.67 when frameMs ≤ 0.001) and the
// decays phosphorDecayR, G, B in milliseconds (0 for a decay of 0.1 or less),
// then the afterglow when afterglowGain/100 > 0.001 (kPowerBlend's power the
// budgeted pow).
void PhosphorTrailWeights(const KOVARenderContext& ctx, AfterglowRule rule, const float trail[3], float w[3]);

// The part of those weights the same for every pixel of the frame: all but
// kLiftDark's lift by the trail colour.
void PhosphorTrailFrameWeights(const KOVARenderContext& ctx, AfterglowRule rule, float w[3]);

// Whether the trail shows: phosphorEnable and trailValid.
inline bool PhosphorTrailOn(const KOVARenderContext& ctx) { return ctx.phosphorEnable && ctx.trailValid; }

// The trail at (fx, fy) from SampleEarlierFrames, each channel = min(1,
// w·phosphor/100·trail + channel), the weights w from the frame's
// (PhosphorTrailFrameWeights) and the trail colour.
void ApplyPhosphorTrailWith(const KOVARenderContext& ctx, PixelState& s, AfterglowRule rule,
                            const float frameWeights[3]);

// When the trail shows: ApplyPhosphorTrailWith the frame's weights.
void ApplyPhosphorTrail(const KOVARenderContext& ctx, PixelState& s, AfterglowRule rule);

}  // namespace kova
