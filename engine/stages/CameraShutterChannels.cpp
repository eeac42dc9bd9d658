#include "engine/stages/CameraShutterChannels.h"

#include "engine/stages/ShutterRefresh.h"

namespace kova {

void ApplyCameraShutter(const KOVARenderContext& ctx, PixelState& s) {
  if (!ctx.shutterEnabled) return;  // the factor is exactly 1 for every channel
  const ShutterSettings settings = ShutterSettingsOf(ctx);
  const bool own = ctx.phosphorEnable;
  const float dR = own ? float(ctx.phosphorDecayR) : 0.5f;
  const float dG = own ? float(ctx.phosphorDecayG) : 0.5f;
  const float dB = own ? float(ctx.phosphorDecayB) : 0.5f;
  const float y = s.fy / float(ctx.height);
  s.R *= ShutterRefreshFactor(settings, y, dR);
  s.G *= ShutterRefreshFactor(settings, y, dG);
  s.B *= ShutterRefreshFactor(settings, y, dB);
}

}  // namespace kova
