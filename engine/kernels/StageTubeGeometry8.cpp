// The 8-bit kernel's tube geometry: tube coordinates with breathing, the
// tube-shape test and vignette gain, the geometry position and the border fade
// over 6·d pixels. Over a span, the warp's and the shape's constants are worked
// out once and the pixels run in lanes.
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/TubeFace.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/TubeGeometryLanes.h"
#endif

namespace kova {

namespace {

inline void TubeGeometryWith(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape,
                             PixelState& s) {
  MapPreparedTubeCoordinates(coords, s);
  TestPreparedTubeShape(shape, s);
  SetPreparedGeometryPosition(shape, s);
  SetPreparedBorderFade(shape, s, 6.0f * float(s.d));
}

}  // namespace

void StageTubeGeometry(const KOVARenderContext& ctx, PixelState& s) {
  TubeGeometryWith(PrepareTubeCoordinates(ctx, /*breathing=*/true), PrepareTubeShape(ctx), s);
}

void StageTubeGeometrySpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const TubeCoordinateConstants coords = PrepareTubeCoordinates(ctx, /*breathing=*/true);
  const TubeShapeConstants shape = PrepareTubeShape(ctx);
#if KOVA_HAVE_HWY
  TubeGeometrySpanValues v;
  for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
    const bool in = i < n;
    v.nx[i] = in ? s[i].nx : 0.0f;
    v.ny[i] = in ? s[i].ny : 0.0f;
    v.fadeWidth[i] = in ? 6.0f * float(s[i].d) : 6.0f;
  }
  TubeGeometryInLanes(coords, shape, v, size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.tubeX = v.tubeX[i];
    p.tubeY = v.tubeY[i];
    p.insideTube = v.insideTube[i];
    p.vignetteGain = v.vignetteGain[i];
    p.baseFx = p.fx = v.baseFx[i];
    p.baseFy = p.fy = v.baseFy[i];
    p.borderFade = v.borderFade[i];
  }
#else
  for (int32_t i = 0; i < n; ++i) TubeGeometryWith(coords, shape, s[i]);
#endif
}

}  // namespace kova
