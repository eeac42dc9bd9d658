// The float pixel kernel: one pixel of the CRT picture in a 32-bit float
// output, from the source image (sampled by the rows themselves; the host's
// input pixel is never read) to the float channels A, R, G, B. Always at full
// resolution. An iterate-suite pixel callback whose refcon is the frame's
// KOVARenderContext; re-entrant, allocates nothing, always returns 0. Every
// colour channel comes out within 0..1 (never NaN); the alpha is 0, 1 or the
// screen mask's coverage.
#pragma once
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// The entry of a float pixel: the thread's sampler settings (edge mode clamped
// to 1..3, the origin switch from useWorldOrigin) and the state at full
// resolution (px = x + output origin x, py likewise; nx, ny; the times).
void BeginPixelFloat(const KOVARenderContext& ctx, A_long x, A_long y, PixelState& s);

// The output pixel at (x, y) of the world being iterated; the thread's origin
// switch is cleared again before it returns (its edge mode stays set).
PF_PixelFloat RenderPixelFloatAt(const KOVARenderContext& ctx, A_long x, A_long y);

// Columns x0 .. x0 + count - 1 of row y into out[0 .. count - 1]: each the pixel
// RenderPixelFloatAt gives. StageForms::kOnePixel runs every stage's one-pixel form
// instead of its span form (the same bytes).
void RenderSpanFloat(const KOVARenderContext& ctx, A_long x0, A_long y, int32_t count, PF_PixelFloat* out,
                     StageForms forms = StageForms::kSpan);

// The iterate callback: served from a span of the row (engine/kernels/PixelSpans.h).
PF_Err RenderPixelFloat(void* refcon, A_long x, A_long y, PF_PixelFloat* inPixel, PF_PixelFloat* outPixel);

}  // namespace kova
