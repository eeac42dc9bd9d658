#include "engine/stages/DamperWires.h"

#include <algorithm>

#include "engine/lanes/VectorMath.h"

namespace kova {

void DamperWireExponents(const KOVARenderContext& ctx, const PixelState& s, float exponents[2]) {
  const float hgt = float(ctx.height);
  const float w = std::max(1.0f, hgt * 0.0018f);
  const float a = s.fy - hgt * 0.33f, b = s.fy - hgt * 0.66f;
  const float w2 = w * w;
  exponents[0] = -(a * a) / w2;
  exponents[1] = -(b * b) / w2;
}

void ApplyDamperWiresWith(PixelState& s, const float gauss[2]) {
  const float f = std::max(0.85f, 1.0f - (gauss[0] * 0.04f + gauss[1] * 0.04f));
  s.R *= f;
  s.G *= f;
  s.B *= f;
}

void ApplyDamperWires(const KOVARenderContext& ctx, PixelState& s) {
  if (!DamperWiresOn(ctx)) return;
  float exponents[2];
  DamperWireExponents(ctx, s, exponents);
  const float gauss[2] = {vmath::Exp(exponents[0]), vmath::Exp(exponents[1])};
  ApplyDamperWiresWith(s, gauss);
}

}  // namespace kova
