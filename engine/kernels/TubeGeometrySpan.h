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

// fadeWidth(state) gives the border fade's width for a pixel from its start
// alone (the reduction d), so the same width for every pixel of a span: it is
// taken once, from the span's first pixel.
template <typename FadeWidth>
inline void TubeGeometryOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool breathing,
                                 FadeWidth fadeWidth) {
  if (n <= 0) return;
  const TubeCoordinateConstants coords = PrepareTubeCoordinates(ctx, breathing);
  const TubeShapeConstants shape = PrepareTubeShape(ctx);
  const float width = fadeWidth(s[0]);
#if KOVA_HAVE_HWY
  TubeGeometryInLanes(coords, shape, width, s, size_t(n));
#else
  for (int32_t i = 0; i < n; ++i) TubeGeometryWith(coords, shape, s[i], width);
#endif
}

}  // namespace kova
