// The 8-bit kernel's last stage group, after the alpha decision: edge shading,
// glitch events, trail add, glass speckle, scratch glints, phosphor colour,
// power cycle, screen-mask multiply. Over a span, the edge shading's gains and
// whether the glitch events' slot runs an event are worked out once while t
// keeps its bits, whether a scratch's run is lit once a run, and the steps
// whose settings leave the colour as it is are passed over.
#include <bit>
#include <cstdint>

#include "engine/stages/FinalComposition.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/PowerCycle.h"

namespace kova {

namespace {

// The group's values that depend on the settings and t alone.
struct FinalCompositionTerms {
  EdgeShadingTerms edge;
  bool glitchSlotRuns;
  bool trail, speckle, glints, phosphor, power;  // the steps that change the colour
};

FinalCompositionTerms FinalCompositionTermsAt(const KOVARenderContext& ctx, float t) {
  return FinalCompositionTerms{EdgeShadingTermsAt(ctx, t),
                               GlitchEventSlotRuns<Kernel8>(ctx, t),
                               ctx.phosphorEnable && ctx.trailValid,
                               float(ctx.glassDirt) > 0.001f,
                               float(ctx.glassScratches) > 0.001f,
                               PhosphorColourChanges(ctx),
                               ctx.powerMode > 0};
}

inline void FinalCompositionWith(const KOVARenderContext& ctx, const FinalCompositionTerms& terms,
                                 LineSpanMemo<2, bool>& glintRuns, PixelState& s) {
  ApplyEdgeShadingWith(terms.edge, s);
  if (terms.glitchSlotRuns) ApplyGlitchEventsInSlot<Kernel8>(ctx, s);
  if (terms.trail) AddTrail(ctx, s);
  if (terms.speckle) ApplyGlassSpeckle<Kernel8>(ctx, s, 1.0f);
  if (terms.glints) {
    const ScratchGlintRun run = ScratchGlintRunOf(s);
    if (glintRuns.Get({InputBits(run.a), InputBits(run.band)}, [&] { return ScratchGlintRunLit<Kernel8>(ctx, run); }))
      AddScratchGlintLight(ctx, s, 1.0f);
  }
  if (terms.phosphor) ApplyPhosphorColour(ctx, s);
  if (terms.power) ApplyPowerCycle(ctx, s.px, s.py, s.nx, s.ny, &s.R, &s.G, &s.B);
  ApplyScreenMaskMultiply(ctx, s);
}

}  // namespace

void StageFinalComposition(const KOVARenderContext& ctx, PixelState& s) {
  ApplyEdgeShading(ctx, s);
  ApplyGlitchEvents<Kernel8>(ctx, s);
  AddTrail(ctx, s);
  ApplyGlassSpeckle<Kernel8>(ctx, s, 1.0f);
  AddScratchGlints<Kernel8>(ctx, s, 1.0f);
  ApplyPhosphorColour(ctx, s);
  ApplyPowerCycle(ctx, s.px, s.py, s.nx, s.ny, &s.R, &s.G, &s.B);
  ApplyScreenMaskMultiply(ctx, s);
}

void StageFinalCompositionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  uint32_t termsT = std::bit_cast<uint32_t>(s[0].t);
  FinalCompositionTerms terms = FinalCompositionTermsAt(ctx, s[0].t);
  LineSpanMemo<2, bool> glintRuns;
  for (int32_t i = 0; i < n; ++i) {
    if (std::bit_cast<uint32_t>(s[i].t) != termsT) {
      termsT = std::bit_cast<uint32_t>(s[i].t);
      terms = FinalCompositionTermsAt(ctx, s[i].t);
    }
    FinalCompositionWith(ctx, terms, glintRuns, s[i]);
  }
}

}  // namespace kova
