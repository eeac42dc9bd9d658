// The 8-bit pixel kernel: one pixel of the CRT picture, from the source image
// (sampled by the stages themselves; the host's input pixel is never read) to
// the packed bytes A, R, G, B. An iterate-suite pixel callback whose refcon is
// the frame's KOVARenderContext; re-entrant, allocates nothing, always returns 0.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// The pixel at (x, y) with only the first groupCount stage groups of the table
// run (engine/kernels/PixelStages8.h; the alpha decision comes before group 20 when
// that runs), packed. All groups give RenderPixel8's pixel; fewer give the
// unfinished picture the per-group cost measurement times.
PF_Pixel8 RenderPixel8Through(const KOVARenderContext& ctx, A_long x, A_long y, int32_t groupCount);

// Columns x0 .. x0 + count - 1 of row y into out[0 .. count - 1]: each the pixel
// RenderPixel8Through gives with every group. StageForms::kOnePixel runs every
// group's one-pixel form instead of its span form (the same bytes).
void RenderSpan8(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_Pixel8* out,
                 StageForms forms = StageForms::kSpan);

// Columns x0 .. x0 + count - 1 of row y with only the first groupCount stage
// groups run, each pixel the one RenderPixel8Through gives: the unfinished
// picture a span at a time, as the renderer runs it.
void RenderSpan8Through(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_Pixel8* out,
                        int32_t groupCount, StageForms forms = StageForms::kSpan);

// The iterate callback: served from a span of the row (engine/kernels/PixelSpans.h).
PF_Err RenderPixel8(void* refcon, A_long x, A_long y, PF_Pixel8* inPixel, PF_Pixel8* outPixel);

}  // namespace kova
