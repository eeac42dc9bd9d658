#include "engine/kernels/RenderPixelFloat.h"

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelEndFloat.h"
#include "engine/kernels/PixelEntry.h"
#include "engine/kernels/PixelStagesFloat.h"
#include "engine/base/SamplerState.h"

namespace kova {

void BeginPixelFloat(const KOVARenderContext& ctx, A_long x, A_long y, PixelState& s) {
  CurrentSamplerState() = KernelSamplerState(ctx);
  BeginPixelReducedBy(ctx, x, y, /*d=*/1, /*fullAlpha=*/1, s);
  SettleSourceView<KernelFloat>(ctx, s);
}

PF_PixelFloat RenderPixelFloatAt(const KOVARenderContext& ctx, A_long x, A_long y) {
  PixelState s;
  BeginPixelFloat(ctx, x, y, s);
  for (const PixelStageFloat& stage : PixelStagesFloat()) stage.run(ctx, s);
  const PF_PixelFloat out = PackPixelFloat(s);
  CurrentSamplerState().subtractOrigin = false;
  return out;
}

PF_Err RenderPixelFloat(void* refcon, A_long x, A_long y, PF_PixelFloat*, PF_PixelFloat* outPixel) {
  if (!refcon || !outPixel) return PF_Err_NONE;
  *outPixel = RenderPixelFloatAt(*static_cast<const KOVARenderContext*>(refcon), x, y);
  return PF_Err_NONE;
}

}  // namespace kova
