// The 8-bit kernel's group after the phosphor mask: colour temperature and
// tint, local-contrast vignette, camera shutter, damper wires, screen mask,
// phosphor grain.
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/ColourTemperature.h"
#include "engine/stages/DamperWires.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LocalVignette.h"
#include "engine/stages/PhosphorGrain.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/CameraShutterSpan.h"
#include "engine/kernels/LocalVignetteSpan.h"
#include "engine/kernels/ScreenMaskSpan.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/formats/Quantize.h"
#include "engine/stages/ScreenMask.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/DamperWiresLanes.h"
#endif

namespace kova {

namespace {

void ApplyVignetteShutter8(const KOVARenderContext& ctx, PixelState& s) {
  ApplyLocalVignette<Kernel8>(ctx, s);
  ApplyCameraShutter(ctx, s);
}

void ApplyScreenMaskGrain8(const KOVARenderContext& ctx, PixelState& s) {
  ApplyScreenMask(ctx, s, kFull8);
  ApplyPhosphorGrain<Kernel8>(ctx, s, kPhosphorGrainTaps8);
}

}  // namespace

void StageTemperatureScreenMask(const KOVARenderContext& ctx, PixelState& s) {
  ApplyColourTemperature(ctx, s);
  ApplyVignetteShutter8(ctx, s);
  ApplyDamperWires(ctx, s);
  ApplyScreenMaskGrain8(ctx, s);
}

// The span form: the colour temperature (its drift's sines included) and the
// damper wires of every pixel in lanes, the vignette's samples read together
// and its factors in lanes, the camera shutter's exponentials and the screen
// mask's powers and the phosphor grain's stripes in lanes, the rest pixel by
// pixel.
void StageTemperatureScreenMaskSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ColourTemperatureOverSpan(ctx, s, n);
  LocalVignetteOverSpan<Kernel8>(ctx, s, n);
  CameraShutterOverSpan(ctx, s, n);
#if KOVA_HAVE_HWY
  DamperWiresLanes(ctx, s, n);
#else
  for (int32_t i = 0; i < n; ++i) ApplyDamperWires(ctx, s[i]);
#endif
  ScreenMaskOverSpan(ctx, s, n, kFull8);
  PhosphorGrainOverSpan<Kernel8>(ctx, s, n, kPhosphorGrainTaps8);
}

}  // namespace kova
