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
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/lanes/FinalCompositionLanes.h"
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
  const uint32_t t0 = std::bit_cast<uint32_t>(s[0].t);
  int32_t sameT = 1;
  while (sameT < n && std::bit_cast<uint32_t>(s[sameT].t) == t0) ++sameT;
  const FinalCompositionTerms terms = FinalCompositionTermsAt(ctx, s[0].t);
  LineSpanMemo<2, bool> glintRuns;
  if (sameT < n) {
    // Times that differ within the span: the terms again wherever t changes.
    uint32_t termsT = t0;
    FinalCompositionTerms at = terms;
    for (int32_t i = 0; i < n; ++i) {
      if (std::bit_cast<uint32_t>(s[i].t) != termsT) {
        termsT = std::bit_cast<uint32_t>(s[i].t);
        at = FinalCompositionTermsAt(ctx, s[i].t);
      }
      FinalCompositionWith(ctx, at, glintRuns, s[i]);
    }
    return;
  }
  // One t: the arithmetic in lanes, split where a step samples or draws pixel
  // by pixel (the glitch events and the trail; the power cycle).
  bool lit[kPixelSpanWidth];
  if (terms.glints) {
    // A pixel right of the one before on its row, short of the end of that
    // one's run, shares its run.
    int64_t runEnd = 0;
    for (int32_t i = 0; i < n; ++i) {
      const PixelState& p = s[i];
      if (i > 0 && p.py == s[i - 1].py && int64_t(p.px) == int64_t(s[i - 1].px) + 1 && p.px < runEnd) {
        lit[i] = lit[i - 1];
        continue;
      }
      const ScratchGlintRun run = ScratchGlintRunOf(p);
      lit[i] = glintRuns.Get({InputBits(run.a), InputBits(run.band)},
                             [&] { return ScratchGlintRunLit<Kernel8>(ctx, run); });
      runEnd = ScratchGlintRunEnd(p.px);
    }
  }
  const bool middle = terms.glitchSlotRuns || terms.trail;
  FinalCompositionLanePass pass{true,          terms.edge.width, terms.edge.left, terms.edge.right, false, nullptr,
                                false,         false};
  auto rest = [&](FinalCompositionLanePass& p) {
    p.speckle = terms.speckle;
    p.lit = terms.glints ? lit : nullptr;
    p.phosphor = terms.phosphor;
  };
  if (!middle) rest(pass);
  pass.mask = !middle && !terms.power && ctx.screenMaskEnabled;
  FinalComposition8Lanes(ctx, pass, s, n);
  if (middle) {
    for (int32_t i = 0; i < n; ++i) {
      if (terms.glitchSlotRuns) ApplyGlitchEventsInSlot<Kernel8>(ctx, s[i]);
      if (terms.trail) AddTrail(ctx, s[i]);
    }
    FinalCompositionLanePass after{false, 0.0f, 0.0f, 0.0f, false, nullptr, false, false};
    rest(after);
    after.mask = !terms.power && ctx.screenMaskEnabled;
    FinalComposition8Lanes(ctx, after, s, n);
  }
  if (terms.power) {
    for (int32_t i = 0; i < n; ++i) ApplyPowerCycle(ctx, s[i].px, s[i].py, s[i].nx, s[i].ny, &s[i].R, &s[i].G, &s[i].B);
    if (ctx.screenMaskEnabled) {
      const FinalCompositionLanePass last{false, 0.0f, 0.0f, 0.0f, false, nullptr, false, true};
      FinalComposition8Lanes(ctx, last, s, n);
    }
  }
}

}  // namespace kova
