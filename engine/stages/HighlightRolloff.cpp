/*
 * Applies the two halves of the roll-off to a pixel in place, both with the same strength k.
 */
#include "engine/stages/HighlightRolloff.h"

#include <algorithm>

#include "engine/base/PixelShared.h"
#include "engine/stages/GlassGlareFormulas.h"

namespace kova {

void CompressHighlights(const KOVARenderContext& ctx, PixelState& s) {
  const float k = HighlightRolloffK(ctx);
  // Each channel is compressed without regard to the others, so a pixel with only red above 0.85
  // changes in red alone.
  s.R = CompressHighlightOf<GlareEncodingScalarLane>(k, s.R);
  s.G = CompressHighlightOf<GlareEncodingScalarLane>(k, s.G);
  s.B = CompressHighlightOf<GlareEncodingScalarLane>(k, s.B);
}

void DesaturateHighlights(const KOVARenderContext& ctx, PixelState& s) {
  DesaturateHighlightsOf<GlareEncodingScalarLane>(HighlightRolloffK(ctx), s.R, s.G, s.B);
}

}  // namespace kova
