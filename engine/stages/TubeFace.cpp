#include "engine/stages/TubeFace.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Smoothstep.h"
#include "engine/stages/TubeGeometry.h"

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

void TestTubeShape(const KOVARenderContext& ctx, PixelState& s) {
  float ax = std::fabs(s.nx), ay = std::fabs(s.ny);
  if (ctx.tubeShape == 2) {  // Cylindrical (Horizontal)
    ax = ax * 0.8f;
    ay = ay * 1.2f;
  } else if (ctx.tubeShape == 3) {  // Cylindrical (Vertical)
    ax = ax * 1.2f;
    ay = ay * 0.8f;
  }
  s.insideTube = (ax <= 1.0f && ay <= 1.0f) ? 1.0f : 0.0f;
  const float v = float(ctx.vignette) / 100.0f;
  float factor = 1.0f;
  if (v > 0.0001f && s.insideTube != 0.0f) factor = std::max(0.0f, 1.0f - (ay * ay + ax * ax) * 0.35f * v);
  s.vignetteGain = factor * s.insideTube;
}

void SetGeometryPosition(const KOVARenderContext& ctx, PixelState& s) {
  const float hw = float(ctx.width) / 2.0f, hh = float(ctx.height) / 2.0f;
  s.baseFx = hw * s.tubeX + hw;
  s.baseFy = hh * s.tubeY + hh;
  s.fx = s.baseFx;
  s.fy = s.baseFy;
}

void SetBorderFade(const KOVARenderContext& ctx, PixelState& s, float fadeWidth) {
  const float e = std::min(std::min(s.baseFy, float(ctx.height - 1) - s.baseFy),
                           std::min(s.baseFx, float(ctx.width - 1) - s.baseFx));
  s.borderFade = Smoothstep(0.0f, fadeWidth, e);
}

}  // namespace kova
