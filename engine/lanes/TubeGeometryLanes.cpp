#include "engine/lanes/TubeGeometryLanes.h"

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


void TubeGeometryVectors(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape,
                         TubeGeometrySpanValues& v, size_t n) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  for (size_t p = 0; p < n; p += N) {
    const SpanLanes nx = LoadSpanLanes(v.nx + p), ny = LoadSpanLanes(v.ny + p);
    SpanLanes tubeX, tubeY, inside, gain, baseFx, baseFy;
    HWY_NAMESPACE::MapPreparedTubeCoordinatesOf<SpanLanes, SpanLaneOps>(coords, nx, ny, tubeX, tubeY);
    HWY_NAMESPACE::TubeShapeOf<SpanLanes, SpanLaneOps>(shape, nx, ny, inside, gain);
    HWY_NAMESPACE::GeometryPositionOf<SpanLanes>(shape, tubeX, tubeY, baseFx, baseFy);
    const SpanLanes fade =
        HWY_NAMESPACE::BorderFadeOf<SpanLanes, SpanLaneOps>(shape, baseFx, baseFy, LoadSpanLanes(v.fadeWidth + p));
    hn::Store(tubeX.v, df, v.tubeX + p);
    hn::Store(tubeY.v, df, v.tubeY + p);
    hn::Store(inside.v, df, v.insideTube + p);
    hn::Store(gain.v, df, v.vignetteGain + p);
    hn::Store(baseFx.v, df, v.baseFx + p);
    hn::Store(baseFy.v, df, v.baseFy + p);
    hn::Store(fade.v, df, v.borderFade + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(TubeGeometryVectors);

void TubeGeometryInLanes(const TubeCoordinateConstants& coords, const TubeShapeConstants& shape,
                         TubeGeometrySpanValues& v, size_t n) {
  HWY_DYNAMIC_DISPATCH(TubeGeometryVectors)(coords, shape, v, n);
}

}  // namespace kova
#endif  // HWY_ONCE
