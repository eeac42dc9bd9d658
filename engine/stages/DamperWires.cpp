#include "engine/stages/DamperWires.h"

#include <algorithm>
#include <cmath>

namespace kova {

void ApplyDamperWires(const KOVARenderContext& ctx, PixelState& s) {
  if (ctx.maskType != 2) return;
  const float hgt = float(ctx.height);
  const float w = std::max(1.0f, hgt * 0.0018f);
  const float a = s.fy - hgt * 0.33f, b = s.fy - hgt * 0.66f;
  const float w2 = w * w;
  const float f = std::max(0.85f, 1.0f - (std::exp(-(a * a) / w2) * 0.04f + std::exp(-(b * b) / w2) * 0.04f));
  s.R *= f;
  s.G *= f;
  s.B *= f;
}

}  // namespace kova
