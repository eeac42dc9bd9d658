// The 8-bit kernel's tube geometry: tube coordinates with breathing, the
// tube-shape test and vignette gain, the geometry position and the border fade
// over 6·d pixels. Over a span, the warp's and the shape's constants are worked
// out once and the pixels run in lanes.
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/TubeGeometrySpan.h"

namespace kova {

namespace {

inline float FadeOverSixD(const PixelState& s) { return 6.0f * float(s.d); }

}  // namespace

void StageTubeGeometry(const KOVARenderContext& ctx, PixelState& s) {
  TubeGeometryWith(PrepareTubeCoordinates(ctx, /*breathing=*/true), PrepareTubeShape(ctx), s, FadeOverSixD(s));
}

void StageTubeGeometrySpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  TubeGeometryOverSpan(ctx, s, n, /*breathing=*/true, FadeOverSixD);
}

}  // namespace kova
