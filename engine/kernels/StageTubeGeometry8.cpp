// The 8-bit kernel's tube geometry: tube coordinates with breathing, the
// tube-shape test and vignette gain, the geometry position and the border fade
// over 6·d pixels. Over a span, the warp's constants are worked out once.
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/TubeFace.h"

namespace kova {

namespace {

void TubeGeometryWith(const KOVARenderContext& ctx, const TubeCoordinateConstants& c, PixelState& s) {
  MapPreparedTubeCoordinates(c, s);
  TestTubeShape(ctx, s);
  SetGeometryPosition(ctx, s);
  SetBorderFade(ctx, s, 6.0f * float(s.d));
}

}  // namespace

void StageTubeGeometry(const KOVARenderContext& ctx, PixelState& s) {
  TubeGeometryWith(ctx, PrepareTubeCoordinates(ctx, /*breathing=*/true), s);
}

void StageTubeGeometrySpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const TubeCoordinateConstants c = PrepareTubeCoordinates(ctx, /*breathing=*/true);
  for (int32_t i = 0; i < n; ++i) TubeGeometryWith(ctx, c, s[i]);
}

}  // namespace kova
