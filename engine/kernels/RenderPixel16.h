// The 16-bit pixel kernel: one pixel of the CRT picture in a 16-bit output,
// from the source image (sampled by the steps themselves; the host's input
// pixel is never read) to the packed channels A, R, G, B on the 0..32768
// scale. An iterate-suite pixel callback whose refcon is the frame's
// KOVARenderContext; re-entrant, allocates nothing, always returns 0.
#pragma once
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// The packed pixel at (x, y) of the world being iterated.
PF_Pixel16 RenderPixel16At(const KOVARenderContext& ctx, A_long x, A_long y);

// Columns x0 .. x0 + count - 1 of row y into out[0 .. count - 1]: each the pixel
// RenderPixel16At gives. StageForms::kOnePixel runs every stage's one-pixel form
// instead of its span form (the same bytes).
void RenderSpan16(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_Pixel16* out,
                  StageForms forms = StageForms::kSpan);

// The iterate callback: served from a span of the row (engine/kernels/PixelSpans.h).
PF_Err RenderPixel16(void* refcon, A_long x, A_long y, PF_Pixel16* inPixel, PF_Pixel16* outPixel);

}  // namespace kova
