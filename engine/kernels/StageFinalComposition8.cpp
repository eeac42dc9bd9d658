// The 8-bit kernel's last stage group, after the alpha decision: edge shading,
// glitch events, trail add, glass speckle, scratch glints, phosphor colour,
// power cycle, screen-mask multiply. Over a span, whether the glitch events'
// slot runs an event is drawn once while t keeps its bits.
#include <bit>
#include <cstdint>

#include "engine/stages/FinalComposition.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/PowerCycle.h"

namespace kova {

namespace {

inline void FinalCompositionWith(const KOVARenderContext& ctx, bool glitchSlotRuns, PixelState& s) {
  ApplyEdgeShading(ctx, s);
  if (glitchSlotRuns) ApplyGlitchEventsInSlot<Kernel8>(ctx, s);
  AddTrail(ctx, s);
  ApplyGlassSpeckle<Kernel8>(ctx, s, 1.0f);
  AddScratchGlints<Kernel8>(ctx, s, 1.0f);
  ApplyPhosphorColour(ctx, s);
  ApplyPowerCycle(ctx, s.px, s.py, s.nx, s.ny, &s.R, &s.G, &s.B);
  ApplyScreenMaskMultiply(ctx, s);
}

}  // namespace

void StageFinalComposition(const KOVARenderContext& ctx, PixelState& s) {
  FinalCompositionWith(ctx, GlitchEventSlotRuns<Kernel8>(ctx, s.t), s);
}

void StageFinalCompositionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  uint32_t slotT = std::bit_cast<uint32_t>(s[0].t);
  bool slotRuns = GlitchEventSlotRuns<Kernel8>(ctx, s[0].t);
  for (int32_t i = 0; i < n; ++i) {
    if (std::bit_cast<uint32_t>(s[i].t) != slotT) {
      slotT = std::bit_cast<uint32_t>(s[i].t);
      slotRuns = GlitchEventSlotRuns<Kernel8>(ctx, s[i].t);
    }
    FinalCompositionWith(ctx, slotRuns, s[i]);
  }
}

}  // namespace kova
