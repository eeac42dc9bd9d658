// The tube's roll-off of highlights, in two halves: first each channel above
// 0.85 is compressed (more with a higher beam gain), then very bright pixels
// are pulled towards their own luma. The 16-bit kernel runs only the first half.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The roll-off's strength k = beamGain × 0.06.
inline float HighlightRolloffK(const KOVARenderContext& ctx) { return float(ctx.beamGain) * 0.06f; }

// Channels at or below 0.85 are left as they are.
void CompressHighlights(const KOVARenderContext& ctx, PixelState& s);
// d = min(0.12, max(0, max(R, G, B) − 0.85) × beamGain × 0.06); each channel
// moves by d towards the Rec. 601 luma.
void DesaturateHighlights(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova
