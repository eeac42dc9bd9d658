// 8-bit kernel, group 12: chroma dropout, chroma and luma noise, picture-level
// sag, blanking, IF bars, dropouts, second wire noise, RF bar, sparkles, ripple
// factor and line gain, interlace, retrace leak, highlight knee.
#include "engine/stages/HighlightKnee.h"
#include "engine/stages/Interlace.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/LineNoise.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/RetraceLeak.h"
#include "engine/stages/WireNoise.h"

namespace kova {

void StageLineGain(const KOVARenderContext& ctx, PixelState& s) {
  ChromaDropout<Kernel8>(ctx, s, s.t);
  ChromaLumaNoise<Kernel8>(ctx, s);
  PictureLevelSag(ctx, s);
  Blanking(ctx, s);
  IfBars(ctx, s, s.t);
  Dropouts<Kernel8>(ctx, s, s.t, true);
  if (s.wNoise > 0.001f)
    AddWireNoise<Kernel8>(ctx, s, scalar_form::SecondWireNoiseAmountOf<LineGainScalarLane>(s.wNoise, s.R, s.G, s.B));
  RfBar(ctx, s, s.t);
  Sparkles<Kernel8>(ctx, s, s.t);
  ApplyRippleAndLineGain(ctx, s, s.tBase);
  ApplyInterlace8(ctx, ctx.srcWorld, ctx.width, ctx.height, s.fx, s.fy, s.py, s.d, &s.R, &s.G, &s.B, &s);
  RetraceLeak<Kernel8>(ctx, s);
  HighlightKnee(ctx, s);
}

}  // namespace kova
