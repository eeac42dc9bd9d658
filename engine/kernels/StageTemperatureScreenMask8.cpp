// The 8-bit kernel's group after the phosphor mask: colour temperature and
// tint, local-contrast vignette, camera shutter, damper wires, screen mask,
// phosphor grain.
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/ColourTemperature.h"
#include "engine/stages/DamperWires.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LocalVignette.h"
#include "engine/stages/PhosphorGrain.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/formats/Quantize.h"
#include "engine/stages/ScreenMask.h"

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
