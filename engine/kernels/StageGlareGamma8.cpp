// The 8-bit kernel's group after the screen mask: glass glare, edge hue twist,
// the noise-flicker and RF-pattern amounts, highlight roll-off, then grain,
// tube physics, camera exposure and gammas.
#include "engine/stages/EdgeHueTwist.h"
#include "engine/stages/FlickerAmounts.h"
#include "engine/stages/GlassGlare.h"
#include "engine/stages/GrainToGamma.h"
#include "engine/stages/HighlightRolloff.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageGlareGamma(const KOVARenderContext& ctx, PixelState& s) {
  const float g = NeighbourContrast(s);
  ApplyGlassGlare(ctx, s, g, GlassGlareOptions{s.tBase, true});
  ApplyEdgeHueTwist(ctx, s, g);
  s.noiseFlicker = NoiseFlickerAmount(ctx, s);
  s.rfPattern = RfPatternAmount(ctx, s);
  CompressHighlights(ctx, s);
  DesaturateHighlights(ctx, s);
  ApplyGrainPhysicsExposureGammas<Kernel8>(ctx, s);
}

}  // namespace kova
