#include "engine/stages/ColourReclamp.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"

namespace kova {

void ReclampLumaYIQ(PixelState& s) {
  YIQ c = ToYIQ(s.R, s.G, s.B);
  c.y = Clamp01(c.y);
  FromYIQClamped(c, s.R, s.G, s.B);
}

void ApplyPurityTint(const KOVARenderContext& ctx, PixelState& s) {
  const float k = std::min(0.06f, (float(ctx.beamGain) * 0.5f + 0.5f) * std::min(1.0f, s.tubeR) * 0.1f);
  const float a = std::sin(std::atan2(s.tubeY, s.tubeX) + 1.570795f) * 0.5f + 0.5f;
  s.R = Clamp01((1.0f - k * a) * s.R);
  s.G = Clamp01((1.0f + k * a) * s.G);
  s.B = Clamp01((1.0f - k * 0.5f * a) * s.B);
}

}  // namespace kova
