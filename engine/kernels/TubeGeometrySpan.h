// The tube geometry over a span's states, shared by the kernels: tube
// coordinates (with or without breathing), the tube-shape test and vignette
// gain, the geometry position and the border fade over the width each pixel's
// kernel gives. The warp's and the shape's constants are worked out once and
// the pixels run in lanes where they are built; every state ends as the
// one-pixel forms leave it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/TubeFace.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/TubeGeometryLanes.h"
#endif

namespace kova {

// The one-pixel form with prepared constants.
inline void TubeGeometryWith(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape, PixelState& s,
                             float fadeWidth) {
  MapPreparedTubeCoordinates(coords, s);
  TestPreparedTubeShape(shape, s);
  SetPreparedGeometryPosition(shape, s);
  SetPreparedBorderFade(shape, s, fadeWidth);
}

// fadeWidth(state) gives the border fade's width for a pixel.
template <typename FadeWidth>
inline void TubeGeometryOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool breathing,
                                 FadeWidth fadeWidth) {
  const TubeCoordinateConstants coords = PrepareTubeCoordinates(ctx, breathing);
  const TubeShapeConstants shape = PrepareTubeShape(ctx);
#if KOVA_HAVE_HWY
  TubeGeometrySpanValues v;
  for (int32_t i = 0; i < kPixelSpanWidth; ++i) {
    const bool in = i < n;
    v.nx[i] = in ? s[i].nx : 0.0f;
    v.ny[i] = in ? s[i].ny : 0.0f;
    v.fadeWidth[i] = in ? fadeWidth(s[i]) : 6.0f;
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
  for (int32_t i = 0; i < n; ++i) TubeGeometryWith(coords, shape, s[i], fadeWidth(s[i]));
#endif
}

}  // namespace kova
