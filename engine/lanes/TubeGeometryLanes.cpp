/*
 * Takes a span of pixel states through the tube formulas one vector at a time. The screen position
 * of each pixel feeds both the coordinate map and the shape test; the mapped coordinates give the
 * geometry position, and that in turn gives the border fade, so the calls depend on one another in
 * this order. Results go back into the same states. The body is compiled once per vector target,
 * and the entry at the end picks a copy at run time.
 */
#include "engine/lanes/TubeGeometryLanes.h"

#include <algorithm>
#include <cstddef>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes this path again for each further target, so it must go on naming this
// file if the file moves.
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
  // The quad read starting at nx takes four words although two are used; the second condition
  // keeps it inside the state, so the last one is not read past its end.
  static_assert(offsetof(PixelState, ny) == offsetof(PixelState, nx) + sizeof(float) &&
                    offsetof(PixelState, nx) + 4 * sizeof(float) <= sizeof(PixelState),
                "nx and ny neighbouring words");
  // What the geometry writes: tubeX .. vignetteGain as two runs of four
  // neighbouring words, then borderFade.
  static_assert(offsetof(PixelState, tubeY) == offsetof(PixelState, tubeX) + sizeof(float) &&
                    offsetof(PixelState, baseFx) == offsetof(PixelState, tubeX) + 2 * sizeof(float) &&
                    offsetof(PixelState, baseFy) == offsetof(PixelState, tubeX) + 3 * sizeof(float) &&
                    offsetof(PixelState, fx) == offsetof(PixelState, tubeX) + 4 * sizeof(float) &&
                    offsetof(PixelState, fy) == offsetof(PixelState, tubeX) + 5 * sizeof(float) &&
                    offsetof(PixelState, insideTube) == offsetof(PixelState, tubeX) + 6 * sizeof(float) &&
                    offsetof(PixelState, vignetteGain) == offsetof(PixelState, tubeX) + 7 * sizeof(float),
                "tubeX .. vignetteGain neighbouring words in this order");
  for (size_t p = 0; p < n; p += N) {
    // The screen coordinates taken together (the lanes past the span repeat
    // its last pixel's; nothing of them is stored).
    hn::Vec<SpanLaneTag> screen[4];
    StateQuadOf(SpanStateLanes<SpanLaneTag>(s, int32_t(n), p), int32_t(n), offsetof(PixelState, nx), screen);
    const SpanLanes nx = screen[0], ny = screen[1];
    SpanLanes tubeX, tubeY, inside, gain, baseFx, baseFy;
    HWY_NAMESPACE::MapPreparedTubeCoordinatesOf<SpanLanes, SpanLaneOps>(coords, nx, ny, tubeX, tubeY);
    HWY_NAMESPACE::TubeShapeOf<SpanLanes, SpanLaneOps>(shape, nx, ny, inside, gain);
    HWY_NAMESPACE::GeometryPositionOf<SpanLanes>(shape, tubeX, tubeY, baseFx, baseFy);
    const SpanLanes fade = HWY_NAMESPACE::BorderFadeOf<SpanLanes, SpanLaneOps>(shape, baseFx, baseFy, fadeWidth);
    // With n = 20 and N = 8 the blocks start at 0, 8 and 16 and count is 8, 8 and 4.
    const size_t count = std::min(n - p, N);
    StoreStateQuad(df, s, p, count, offsetof(PixelState, tubeX), {tubeX.v, tubeY.v, baseFx.v, baseFy.v});
    // fx and fy start equal to baseFx and baseFy; later displacements move only fx and fy, so
    // FadeDisplacementAtBorder can blend back to the base.
    StoreStateQuad(df, s, p, count, offsetof(PixelState, fx), {baseFx.v, baseFy.v, inside.v, gain.v});
    // borderFade lies outside the two runs of four, so it goes through an aligned array, as
    // hn::Store requires.
    HWY_ALIGN float fades[kLaneArray];
    hn::Store(fade.v, df, fades);
    for (size_t i = 0; i < count; ++i) s[p + i].borderFade = fades[i];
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
