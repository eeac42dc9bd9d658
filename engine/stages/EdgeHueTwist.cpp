#include "engine/stages/EdgeHueTwist.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/stages/ColourEncoding.h"

namespace kova {

void ApplyEdgeHueTwist(const KOVARenderContext& ctx, PixelState& s, float g) {
  const float e = ClampF(std::fabs(s.tubeY) - 0.6f, 0.0f, 0.2f);
  if (!(e > 0.0f)) return;  // away from the top and bottom the colour is left as it is
  const float mx = std::max(s.R, std::max(s.G, s.B));
  const float mn = std::min(s.R, std::min(s.G, s.B));
  const float sat = mx <= 0.00001f ? 0.0f : (mx - mn) / mx;
  const float a = (g * 0.8f + 0.2f) * (sat * 0.7f + 0.3f) * std::min(0.06f, float(ctx.beamGain) * 0.01f + 0.02f) * e;
  float ca, sa;
  ChromaTurn(a, ca, sa);
  FromYIQClamped(RotateChromaBy(ToYIQ(s.R, s.G, s.B), ca, sa), s.R, s.G, s.B);
}

}  // namespace kova
