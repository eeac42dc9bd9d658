#include "engine/stages/FinalComposition.h"

#include "engine/base/TrailSampler.h"

namespace kova {

void ApplyEdgeShading(const KOVARenderContext& ctx, PixelState& s) {
  ApplyEdgeShadingWith(EdgeShadingTermsAt(ctx, s.t), s);
}

void AddTrail(const KOVARenderContext& ctx, PixelState& s) {
  if (!ctx.phosphorEnable || !ctx.trailValid) return;
  float tr, tg, tb;
  SampleEarlierFrames(&ctx, float(s.px), float(s.py), &tr, &tg, &tb);
  s.R += float(ctx.phosphorWeightR) * tr;
  s.G += float(ctx.phosphorWeightG) * tg;
  s.B += float(ctx.phosphorWeightB) * tb;
}

void ApplyPhosphorColour(const KOVARenderContext& ctx, PixelState& s) {
  const float Y = L601(s.R, s.G, s.B);
  switch (ctx.phosphorType) {
    case 2:
      s.R = 0.15f * Y;
      s.G = 1.1f * Y;
      s.B = 0.2f * Y;
      break;
    case 3:
      s.R = s.G = s.B = Y;
      break;
    case 4:
      s.R = Y;
      s.G = 0.75f * Y;
      s.B = 0.1f * Y;
      break;
    case 5:
      s.R = 0.95f * Y;
      s.G = Y;
      s.B = 1.05f * Y;
      break;
    default:
      break;
  }
}

}  // namespace kova
