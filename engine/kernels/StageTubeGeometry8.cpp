// The 8-bit kernel's tube geometry: tube coordinates with breathing, the
// tube-shape test and vignette gain, the geometry position and the border fade
// over 6·d pixels.
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/TubeFace.h"

namespace kova {

void StageTubeGeometry(const KOVARenderContext& ctx, PixelState& s) {
  MapTubeCoordinates(ctx, s, /*breathing=*/true);
  TestTubeShape(ctx, s);
  SetGeometryPosition(ctx, s);
  SetBorderFade(ctx, s, 6.0f * float(s.d));
}

}  // namespace kova
