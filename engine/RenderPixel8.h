// The 8-bit pixel kernel: one pixel of the CRT picture, from the source image
// (sampled by the stages themselves; the host's input pixel is never read) to
// the packed bytes A, R, G, B. An iterate-suite pixel callback whose refcon is
// the frame's KOVARenderContext; re-entrant, allocates nothing, always returns 0.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

PF_Err RenderPixel8(void* refcon, A_long x, A_long y, PF_Pixel8* inPixel, PF_Pixel8* outPixel);

}  // namespace kova
