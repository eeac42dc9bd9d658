#include "engine/lanes/TubeGeometryLanes.h"

#include <algorithm>
#include <cstddef>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/TubeGeometryLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/TubeFaceForm-inl.h"


void TubeGeometryVectors(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape, float fadeWidth,
                         PixelState* s, size_t n) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);
  // The screen coordinates as arrays, the lanes past the span 0 (plain loads:
  // cheaper than gathers for two fields).
  HWY_ALIGN float nxs[kLaneArray] = {}, nys[kLaneArray] = {};
  for (size_t i = 0; i < n; ++i) {
    nxs[i] = s[i].nx;
    nys[i] = s[i].ny;
  }
  for (size_t p = 0; p < n; p += N) {
    const SpanLanes nx = LoadSpanLanes(nxs + p), ny = LoadSpanLanes(nys + p);
    SpanLanes tubeX, tubeY, inside, gain, baseFx, baseFy;
    HWY_NAMESPACE::MapPreparedTubeCoordinatesOf<SpanLanes, SpanLaneOps>(coords, nx, ny, tubeX, tubeY);
    HWY_NAMESPACE::TubeShapeOf<SpanLanes, SpanLaneOps>(shape, nx, ny, inside, gain);
    HWY_NAMESPACE::GeometryPositionOf<SpanLanes>(shape, tubeX, tubeY, baseFx, baseFy);
    const SpanLanes fade = HWY_NAMESPACE::BorderFadeOf<SpanLanes, SpanLaneOps>(shape, baseFx, baseFy, fadeWidth);
    HWY_ALIGN float v[7][kLaneArray];
    hn::Store(tubeX.v, df, v[0]);
    hn::Store(tubeY.v, df, v[1]);
    hn::Store(inside.v, df, v[2]);
    hn::Store(gain.v, df, v[3]);
    hn::Store(baseFx.v, df, v[4]);
    hn::Store(baseFy.v, df, v[5]);
    hn::Store(fade.v, df, v[6]);
    const size_t end = std::min(n - p, N);
    for (size_t i = 0; i < end; ++i) {
      PixelState& q = s[p + i];
      q.tubeX = v[0][i];
      q.tubeY = v[1][i];
      q.insideTube = v[2][i];
      q.vignetteGain = v[3][i];
      q.baseFx = q.fx = v[4][i];
      q.baseFy = q.fy = v[5][i];
      q.borderFade = v[6][i];
    }
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(TubeGeometryVectors);

void TubeGeometryInLanes(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape, float fadeWidth,
                         PixelState* s, size_t n) {
  HWY_DYNAMIC_DISPATCH(TubeGeometryVectors)(coords, shape, fadeWidth, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
