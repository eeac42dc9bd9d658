#include "engine/stages/TubeFace.h"

namespace kova {

TubeCoordinateConstants PrepareTubeCoordinates(const KOVARenderContext& ctx, bool breathing) {
  TubeCoordinateConstants c;
  c.curvature = PrepareCurvature(ctx);
  const float strength = float(ctx.breathingStr);
  c.breathingOn = breathing && strength > 0.001f;
  c.breathingScale = c.breathingOn ? 1.0f - strength / 100.0f * (1.0f - float(ctx.beamGain)) * 0.15f : 1.0f;
  return c;
}

void MapTubeCoordinates(const KOVARenderContext& ctx, PixelState& s, bool breathing) {
  MapPreparedTubeCoordinates(PrepareTubeCoordinates(ctx, breathing), s);
}

TubeShapeConstants PrepareTubeShape(const KOVARenderContext& ctx) {
  TubeShapeConstants c;
  c.shapeX = c.shapeY = 1.0f;
  if (ctx.tubeShape == 2) {  // Cylindrical (Horizontal)
    c.shapeX = 0.8f;
    c.shapeY = 1.2f;
  } else if (ctx.tubeShape == 3) {  // Cylindrical (Vertical)
    c.shapeX = 1.2f;
    c.shapeY = 0.8f;
  }
  c.vignette = float(ctx.vignette) / 100.0f;
  c.vignetteOn = c.vignette > 0.0001f;
  c.hw = float(ctx.width) / 2.0f;
  c.hh = float(ctx.height) / 2.0f;
  c.lastColumn = float(ctx.width - 1);
  c.lastRow = float(ctx.height - 1);
  return c;
}

void TestTubeShape(const KOVARenderContext& ctx, PixelState& s) { TestPreparedTubeShape(PrepareTubeShape(ctx), s); }

void SetGeometryPosition(const KOVARenderContext& ctx, PixelState& s) {
  SetPreparedGeometryPosition(PrepareTubeShape(ctx), s);
}

void SetBorderFade(const KOVARenderContext& ctx, PixelState& s, float fadeWidth) {
  SetPreparedBorderFade(PrepareTubeShape(ctx), s, fadeWidth);
}

}  // namespace kova
