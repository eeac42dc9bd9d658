/*
 * Applies the edge shading, the trail add and the phosphor colour to one pixel, each changing s.R,
 * s.G and s.B in place.
 */
#include "engine/stages/FinalComposition.h"

#include "engine/base/TrailSampler.h"

namespace kova {

void ApplyEdgeShading(const KOVARenderContext& ctx, PixelState& s) {
  ApplyEdgeShadingWith(EdgeShadingTermsAt(ctx, s.t), s);
}

void AddTrail(const KOVARenderContext& ctx, PixelState& s) {
  // Tested before sampling, so the earlier frames are read only when the trail applies.
  if (!ctx.phosphorEnable || !ctx.trailValid) return;
  float tr, tg, tb;
  SampleEarlierFrames(&ctx, float(s.px), float(s.py), &tr, &tg, &tb);
  s.R += float(ctx.phosphorWeightR) * tr;
  s.G += float(ctx.phosphorWeightG) * tg;
  s.B += float(ctx.phosphorWeightB) * tb;
}

void ApplyPhosphorColour(const KOVARenderContext& ctx, PixelState& s) {
  scalar_form::PhosphorColourOf<ScalarLane>(ctx.phosphorType, s.R, s.G, s.B);
}

}  // namespace kova
