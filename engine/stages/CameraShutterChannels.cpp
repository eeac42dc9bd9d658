/*
 * Multiplies a pixel's red, green and blue by one shutter factor each, all three taken from a
 * single shutter window at the pixel's row and differing only in the phosphor decay.
 */
#include "engine/stages/CameraShutterChannels.h"

#include "engine/stages/ShutterRefresh.h"

namespace kova {

void CameraShutterDecays(const KOVARenderContext& ctx, float decay[3]) {
  const bool own = ctx.phosphorEnable;
  decay[0] = own ? float(ctx.phosphorDecayR) : 0.5f;
  decay[1] = own ? float(ctx.phosphorDecayG) : 0.5f;
  decay[2] = own ? float(ctx.phosphorDecayB) : 0.5f;
}

void ApplyCameraShutter(const KOVARenderContext& ctx, PixelState& s) {
  if (!ctx.shutterEnabled) return;  // the factor is exactly 1 for every channel
  float decay[3];
  CameraShutterDecays(ctx, decay);
  // The row comes from s.fy, so any step that moves the sample position must run first.
  const ShutterWindow w = ShutterWindowAt(ShutterSettingsOf(ctx), CameraShutterRow(ctx, s));
  s.R *= ShutterFactorOf(w, decay[0]);
  s.G *= ShutterFactorOf(w, decay[1]);
  s.B *= ShutterFactorOf(w, decay[2]);
}

}  // namespace kova
