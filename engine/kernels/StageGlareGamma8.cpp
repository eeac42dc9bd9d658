// The 8-bit kernel's group after the screen mask: glass glare, edge hue twist,
// the noise-flicker and RF-pattern amounts, highlight roll-off, then grain,
// tube physics, camera exposure and gammas.
#include <cstddef>
#include <cstdint>

#include "engine/stages/EdgeHueTwist.h"
#include "engine/stages/FlickerAmounts.h"
#include "engine/stages/GlassGlare.h"
#include "engine/stages/Gammas.h"
#include "engine/stages/GrainToGamma.h"
#include "engine/stages/HighlightRolloff.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

namespace {

GlassGlareOptions GlareOptions8(const PixelState& s) { return GlassGlareOptions{s.tBase, true}; }

// The stages between the glare and the grain, on one pixel.
void HueTwistToRolloff(const KOVARenderContext& ctx, PixelState& s, float g) {
  ApplyEdgeHueTwist(ctx, s, g);
  s.noiseFlicker = NoiseFlickerAmount(ctx, s);
  s.rfPattern = RfPatternAmount(ctx, s);
  CompressHighlights(ctx, s);
  DesaturateHighlights(ctx, s);
}

}  // namespace

void StageGlareGamma(const KOVARenderContext& ctx, PixelState& s) {
  const float g = NeighbourContrast(s);
  ApplyGlassGlare(ctx, s, g, GlareOptions8(s));
  HueTwistToRolloff(ctx, s, g);
  ApplyGrainPhysicsExposureGammas<Kernel8>(ctx, s);
}

// The span form: the glare with the edge hue twist, and the highlight
// roll-off with the grain's and the camera's hashes, the dynamic gamma and the
// gammas in one pass of lanes; the noise flicker taken once while the pixels
// share its inputs (as the grain's inputs are taken), the camera's and the
// tube physics' settings once; the rest pixel by pixel.
void StageGlareGammaSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  float g[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) g[i] = NeighbourContrast(s[i]);
  // A lambda rather than the function's address: the options are taken in line.
  GlassGlareOverSpan(ctx, s, n, g, [](const PixelState& p) { return GlareOptions8(p); }, /*edgeHueTwist=*/true);
  // The noise flicker and RF pattern amounts ride the grain's pass over the states.
  float rf[kPixelSpanWidth];
  RfPatternAmountsOverSpan(ctx, s, n, rf);
  LineSpanMemo<2, float> flicker;
  GrainPhysicsExposureGammasOverSpan<Kernel8>(ctx, s, n, /*rolloff=*/true, [&](PixelState& p, int32_t i) {
    FlickerAmountsInSpan(ctx, p, rf[i], flicker);
  });
}

}  // namespace kova
