#include "engine/stages/EdgeHueTwist.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/stages/ColourEncoding.h"

namespace kova {

bool EdgeHueTwistAngle(const KOVARenderContext& ctx, const PixelState& s, float g, float& a) {
  const float e = ClampF(std::fabs(s.tubeY) - 0.6f, 0.0f, 0.2f);
  if (!(e > 0.0f)) return false;  // away from the top and bottom the colour is left as it is
  const float mx = std::max(s.R, std::max(s.G, s.B));
  const float mn = std::min(s.R, std::min(s.G, s.B));
  const float sat = mx <= 0.00001f ? 0.0f : (mx - mn) / mx;
  a = (g * 0.8f + 0.2f) * (sat * 0.7f + 0.3f) * std::min(0.06f, float(ctx.beamGain) * 0.01f + 0.02f) * e;
  return true;
}

void ApplyEdgeHueTwist(const KOVARenderContext& ctx, PixelState& s, float g) {
  float a;
  if (!EdgeHueTwistAngle(ctx, s, g, a)) return;
  float ca, sa;
  ChromaTurn(a, ca, sa);
  RotatePixelChromaBy(s, ca, sa);
}

}  // namespace kova
