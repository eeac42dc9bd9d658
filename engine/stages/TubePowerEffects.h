// Four faults of a tube's power supply on one pixel, shared by every CPU pixel
// kernel right after the colour is decoded: beam-current limiting (bright
// pictures lose gain), supply sag (bright content darkens, more towards the
// bottom), the bright horizontal retrace line at the top, and a colour-
// temperature shift of bright content.
#pragma once

#include "engine/frame/KOVARenderContext.h"

namespace kova {

// row: the pixel's row (screen-space rows when the caller renders in screen
// space); rows: the picture's (or the screen-space output's) number of rows;
// lum: the decoded colour's Rec. 709 luma. The strengths are the context's
// beamCurrentLimit, psuSag, hRetraceLine and colorTempShift in percent, each
// limited to 0..100; a strength of 0.01 % or less does nothing. Every channel is
// clamped to 0..1 at the end, whatever acted.
void ApplyTubePowerEffects(const KOVARenderContext& ctx, float row, float rows, float lum, float* r, float* g,
                           float* b);

}  // namespace kova
