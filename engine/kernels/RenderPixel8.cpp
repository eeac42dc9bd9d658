#include "engine/kernels/RenderPixel8.h"

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelOutput.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/base/SamplerState.h"

namespace kova {

PF_Pixel8 RenderPixel8Through(const KOVARenderContext& ctx, A_long x, A_long y, int32_t groupCount) {
  // The thread's sampler settings, looked up once: set for the samplers called
  // without settings, cleared again at the end.
  SamplerThreadState& samplerState = CurrentSamplerState();
  samplerState = KernelSamplerState(ctx);

  PixelState s;
  BeginPixel(ctx, x, y, kFull8, s);
  SettleSourceView<Kernel8>(ctx, s);
  SetScreenSpaceMaskPosition(ctx, x, y, s);

  int32_t ran = 0;
  for (const PixelStageGroup8& group : PixelStageGroups8()) {
    if (ran == groupCount) break;
    if (group.number == 20) DecideAlpha(ctx.isPremiere, kFull8, s);
    group.run(ctx, s);
    ++ran;
  }

  const PF_Pixel8 out = PackPixel8(s);
  samplerState.subtractOrigin = false;
  return out;
}

PF_Err RenderPixel8(void* refcon, A_long x, A_long y, PF_Pixel8*, PF_Pixel8* outPixel) {
  if (!refcon || !outPixel) return PF_Err_NONE;
  const KOVARenderContext& ctx = *static_cast<const KOVARenderContext*>(refcon);
  *outPixel = RenderPixel8Through(ctx, x, y, int32_t(PixelStageGroups8().size()));
  return PF_Err_NONE;
}

}  // namespace kova
