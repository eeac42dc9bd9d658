// The end of the float pixel kernel's pipeline: the final clamp, the alpha
// decision, the screen mask, the power cycle and the screen-mask multiply, then
// the output pixel. The float output keeps the alpha as a float (0, 1 or the
// screen mask's coverage) and its channels are not quantised.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// In order:
//  1. R, G, B clamped to 0..1, a NaN taken to 0;
//  2. alpha on centerAlpha: when it is 0 or below outside the editing host,
//     R = G = B = 0 and alpha 0; otherwise alpha 1 (never the source's own);
//  3. with the screen mask on, its coverage at (nx, ny) (the shared coverage
//     of the 8-bit mask); in Transparent Outside mode (1) the coverage itself is
//     the alpha, unrounded, also for a pixel made transparent in step 2;
//  4. the power cycle;
//  5. with the screen mask on, R, G, B × the coverage.
// The alpha goes to floatAlpha.
void FinishPixelFloat(const KOVARenderContext& ctx, PixelState& s);

// The output pixel: floatAlpha, and R, G, B each × insideTube (no further
// clamp, no quantisation).
inline PF_PixelFloat PackPixelFloat(const PixelState& s) {
  return PF_PixelFloat{s.floatAlpha, s.R * s.insideTube, s.G * s.insideTube, s.B * s.insideTube};
}

}  // namespace kova
