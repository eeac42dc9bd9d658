#include "engine/kernels/RenderPixel16.h"


#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelStages16.h"
#include "engine/base/SamplerState.h"

namespace kova {

PF_Pixel16 RenderPixel16At(const KOVARenderContext& ctx, A_long x, A_long y) {
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);

  PixelState s;
  BeginPixel(ctx, x, y, kFull16, s);
  SettleSourceView<Kernel16>(ctx, s);
  // The mask position is the output position itself (no screen-space remap).
  s.maskX = float(ctx.outputOriginX) + float(x);
  s.maskY = float(ctx.outputOriginY) + float(y);
  s.maskW = ctx.width;
  s.maskH = ctx.height;

  for (const PixelStage16& stage : PixelStages16()) stage.run(ctx, s);

  const PF_Pixel16 out = PackPixel16(s);
  samplerState.subtractOrigin = false;
  return out;
}

PF_Err RenderPixel16(void* refcon, A_long x, A_long y, PF_Pixel16*, PF_Pixel16* outPixel) {
  if (!refcon || !outPixel) return PF_Err_NONE;
  *outPixel = RenderPixel16At(*static_cast<const KOVARenderContext*>(refcon), x, y);
  return PF_Err_NONE;
}

}  // namespace kova
