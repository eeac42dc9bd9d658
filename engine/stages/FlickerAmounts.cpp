#include "engine/stages/FlickerAmounts.h"

#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

float NoiseFlickerAmount(const KOVARenderContext& ctx, const PixelState& s) {
  return NoiseFlickerSine(ctx.preparedConstants, s.tBase, s.fieldRate) * float(ctx.noise) / 100.0f * 0.02f;
}

float RfPatternAmount(const KOVARenderContext& ctx, const PixelState& s) {
  if (!ctx.rfEnabled) return 0.0f;
  const float rf = float(ctx.rfStrength) / 100.0f;
  const float freq = float(ctx.rfFreq);
  if (!(rf > 0.0001f && freq > 0.0001f)) return 0.0f;
  const float tb = s.tBase;
  const float a = vmath::Sin(tb * 0.07f * kTwoPi) * 0.05f + float(ctx.rfAngle) * kPi / 180.0f;
  float sa, ca;
  vmath::SinCos(a, sa, ca);
  const float p = sa * s.ny + ca * s.nx;
  const float c = s.fieldRate == 60.0f ? 1.0f : 0.83f;
  return (vmath::Sin((freq * 1.7f * p + tb * 0.33f) * kTwoPi) * 0.3f + vmath::Sin((p * freq + tb * 0.2f) * kTwoPi) * 0.7f) *
         rf * c * 0.14f;
}

}  // namespace kova
