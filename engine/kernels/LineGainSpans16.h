// Span forms of the 16-bit kernel's ripple and highlight knee entries: the
// line gain group's lanes (engine/lanes/LineGainLanes.h) where the engine has
// Highway, else the one-pixel forms in turn; every pixel ends as the entry's
// one-pixel form leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// ApplyRippleAndLineGain at each pixel's t.
void RippleAtTSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// HighlightKnee.
void HighlightKneeSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova
