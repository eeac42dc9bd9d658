// Stage group 9 of the 8-bit kernel: halation, inline camera exposure with the
// vignette gain, interference burst, smear, RF band, wire noise.
#include "engine/stages/Halation.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/SmearRfBand.h"
#include "engine/stages/WireNoise.h"

namespace kova {

void StageHalationExposure(const KOVARenderContext& ctx, PixelState& s) {
  ApplyHalation<Kernel8>(ctx, s);
  ApplyInlineExposure<Kernel8>(ctx, s);
  ApplyInterferenceBurst<Kernel8>(ctx, s, InterferenceBurstChance(ctx, s), true);
  ApplyBeamSmear<Kernel8>(ctx, s);
  ApplyRfBand<Kernel8>(ctx, s);
  const float wn = float(ctx.wireNoise) / 100.0f;
  if (wn > 0.001f) AddWireNoise<Kernel8>(ctx, s, PictureWireNoiseAmountOf(wn, s.R, s.G, s.B));
}

}  // namespace kova
