#include "engine/stages/RfColour.h"

#include <algorithm>
#include <cmath>

#include "engine/base/PixelShared.h"

namespace kova {

void ApplyRfColour(const KOVARenderContext& ctx, PixelState& s, float time) {
  const float rf = float(ctx.rfStrength) / 100.0f;
  if (!ctx.rfEnabled || !(rf > 0.0001f)) return;
  const float a = std::sin((time * 0.1f + s.tubeX * 0.2f) * kTwoPi) * 0.06f + float(ctx.rfAngle) * kPi / 180.0f;
  const float o = std::sin(((std::cos(a) * s.tubeX - std::sin(a) * s.tubeY) * std::max(0.0001f, float(ctx.rfFreq)) +
                            time * 0.33f) *
                           kTwoPi) *
                  rf * s.edgeGrad;
  YIQ c = ToYIQ(s.R, s.G, s.B);
  c.i += o * 0.18f;
  c.q -= o * 0.15f;
  FromYIQClamped(c, s.R, s.G, s.B);
}

}  // namespace kova
