// The 8-bit kernel's group after the phosphor mask: colour temperature and
// tint, local-contrast vignette, camera shutter, damper wires, screen mask,
// phosphor grain.
#include "engine/CameraShutterChannels.h"
#include "engine/ColourTemperature.h"
#include "engine/DamperWires.h"
#include "engine/KernelTraits.h"
#include "engine/LocalVignette.h"
#include "engine/PhosphorGrain.h"
#include "engine/PixelStages8.h"
#include "engine/Quantize.h"
#include "engine/ScreenMask.h"

namespace kova {

void StageTemperatureScreenMask(const KOVARenderContext& ctx, PixelState& s) {
  ApplyColourTemperature(ctx, s);
  ApplyLocalVignette<Kernel8>(ctx, s);
  ApplyCameraShutter(ctx, s);
  ApplyDamperWires(ctx, s);
  ApplyScreenMask(ctx, s, kFull8);
  ApplyPhosphorGrain<Kernel8>(ctx, s, kPhosphorGrainTaps8);
}

}  // namespace kova
