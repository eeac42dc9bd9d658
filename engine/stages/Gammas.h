// The tube's gamma against the output gamma: each channel to the power
// crtGamma / max(0.001, outputGamma), negatives first taken as 0. The power is
// the budgeted maths' (engine/lanes/VectorMath.h).
#pragma once
#include <algorithm>

#include "engine/lanes/VectorMath.h"

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/GrainToGammaFormulas.h"

namespace kova {

// The exponent crtGamma / max(0.001, outputGamma).
float GammaExponent(const KOVARenderContext& ctx);

// Each channel, negatives taken as 0, to the power p (also the tube physics'
// dynamic gamma).
inline void RaiseChannels(PixelState& s, float p) { RaiseChannelsOf<GlareEncodingScalarLane>(p, s.R, s.G, s.B); }

inline void ApplyGammas(const KOVARenderContext& ctx, PixelState& s) { RaiseChannels(s, GammaExponent(ctx)); }

}  // namespace kova
