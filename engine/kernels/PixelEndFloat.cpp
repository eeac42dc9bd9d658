/*
 * Ends a float pixel by clamping its colour, settling alpha and mask coverage, then applying the
 * power cycle and the mask.
 */
#include "engine/kernels/PixelEndFloat.h"

#include "engine/stages/FinalComposition.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/PowerCycle.h"
#include "engine/stages/ScreenMask.h"

namespace kova {

void FinishPixelFloat(const KOVARenderContext& ctx, PixelState& s) {
  s.R = Clamp01OrZero(s.R);
  s.G = Clamp01OrZero(s.G);
  s.B = Clamp01OrZero(s.B);

  s.floatAlpha = 1.0f;
  // A NaN centerAlpha fails this comparison, so such a pixel keeps its colour and stays opaque.
  if (s.centerAlpha <= 0.0f && !ctx.isPremiere) {
    s.R = s.G = s.B = 0.0f;
    s.floatAlpha = 0.0f;
  }

  s.screenMaskCover = 1.0f;
  if (ctx.screenMaskEnabled) {
    s.screenMaskCover = ScreenMaskCover(ctx, ScreenMaskShapeOf(ctx), s.nx, s.ny);
    if (ctx.screenMaskMode == 1) s.floatAlpha = s.screenMaskCover;
  }

  ApplyPowerCycle(ctx, s.px, s.py, s.nx, s.ny, &s.R, &s.G, &s.B);
  ApplyScreenMaskMultiply(ctx, s);
}

}  // namespace kova
