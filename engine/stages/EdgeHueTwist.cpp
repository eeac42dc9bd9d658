#include "engine/stages/EdgeHueTwist.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/GlassGlareFormulas.h"

namespace kova {

bool EdgeHueTwistAngle(const KOVARenderContext& ctx, const PixelState& s, float g, float& a) {
  // away from the top and bottom the colour is left as it is
  return EdgeHueTwistAngleOf<GlareEncodingScalarLane>(EdgeHueTwistStrength(ctx), s.tubeY, g, s.R, s.G, s.B, a);
}

void ApplyEdgeHueTwist(const KOVARenderContext& ctx, PixelState& s, float g) {
  float a;
  if (!EdgeHueTwistAngle(ctx, s, g, a)) return;
  float ca, sa;
  ChromaTurn(a, ca, sa);
  RotatePixelChromaBy(s, ca, sa);
}

}  // namespace kova
