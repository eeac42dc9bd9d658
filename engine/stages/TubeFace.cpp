#include "engine/stages/TubeFace.h"

namespace kova {

// The one-pixel forms take the prepared constants and the formulas in line, so
// the constants they do not need are never worked out.
#if defined(__GNUC__)
#define KOVA_TUBE_FACE_IN_LINE __attribute__((flatten))
#else
#define KOVA_TUBE_FACE_IN_LINE
#endif

TubeCoordinateConstants PrepareTubeCoordinates(const KOVARenderContext& ctx, bool breathing) {
  TubeCoordinateConstants c;
  c.curvature = PrepareCurvature(ctx);
  const float strength = float(ctx.breathingStr);
  c.breathingOn = breathing && strength > 0.001f;
  c.breathingScale = c.breathingOn ? 1.0f - strength / 100.0f * (1.0f - float(ctx.beamGain)) * 0.15f : 1.0f;
  return c;
}

KOVA_TUBE_FACE_IN_LINE void MapTubeCoordinates(const KOVARenderContext& ctx, PixelState& s, bool breathing) {
  MapPreparedTubeCoordinates(PrepareTubeCoordinates(ctx, breathing), s);
}

KOVA_TUBE_FACE_IN_LINE void TestTubeShape(const KOVARenderContext& ctx, PixelState& s) { TestPreparedTubeShape(PrepareTubeShape(ctx), s); }

KOVA_TUBE_FACE_IN_LINE void SetBorderFade(const KOVARenderContext& ctx, PixelState& s, float fadeWidth) {
  SetPreparedBorderFade(PrepareTubeShape(ctx), s, fadeWidth);
}

}  // namespace kova
