// The 8-bit kernel's sync disturbances, in order: roll (t), field shift (tBase),
// sync tear, line jitter with the sync kick, warp sway, sync noise, sync chew and
// head-switch band (tBase), RF spikes (tBase), degauss wobble, resolution
// quantise, field offset (with the field shift on) and quality jitter.
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

void StageSyncDisturbance(const KOVARenderContext& ctx, PixelState& s) {
  VerticalRoll<Kernel8>(ctx, s, s.t);
  FieldShift(ctx, s, s.tBase);
  SyncTear<Kernel8>(ctx, s);
  LineJitter<Kernel8>(ctx, s);
  WarpSway(ctx, s);
  SyncNoise<Kernel8>(ctx, s);
  SyncChew<Kernel8>(ctx, s, s.tBase);
  HeadSwitchBand<Kernel8>(ctx, s, s.tBase);
  RfSpikes<Kernel8>(ctx, s, s.tBase);
  DegaussWobble(ctx, s);
  ResolutionQuantise(ctx, s);
  FieldOffset(s, ctx.fieldShiftEnabled);
  QualityJitter<Kernel8>(ctx, s);
}

}  // namespace kova
