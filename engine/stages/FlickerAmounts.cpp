#include "engine/stages/FlickerAmounts.h"

#include <cmath>

#include "engine/base/PixelShared.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

float NoiseFlickerAmount(const KOVARenderContext& ctx, const PixelState& s) {
  return NoiseFlickerSine(ctx.preparedConstants, s.tBase, s.fieldRate) * float(ctx.noise) / 100.0f * 0.02f;
}

bool RfPatternOn(const KOVARenderContext& ctx) {
  if (!ctx.rfEnabled) return false;
  const float rf = float(ctx.rfStrength) / 100.0f;
  const float freq = float(ctx.rfFreq);
  return rf > 0.0001f && freq > 0.0001f;
}

RfPatternTurn RfPatternTurnAt(const KOVARenderContext& ctx, float tBase) {
  const float a = vmath::Sin(tBase * 0.07f * kTwoPi) * 0.05f + float(ctx.rfAngle) * kPi / 180.0f;
  RfPatternTurn turn;
  vmath::SinCos(a, turn.sa, turn.ca);
  return turn;
}

void RfPatternPhases(const KOVARenderContext& ctx, const RfPatternTurn& turn, const PixelState& s, float& fine,
                     float& broad) {
  const float freq = float(ctx.rfFreq);
  const float tb = s.tBase;
  const float p = turn.sa * s.ny + turn.ca * s.nx;
  fine = (freq * 1.7f * p + tb * 0.33f) * kTwoPi;
  broad = (p * freq + tb * 0.2f) * kTwoPi;
}

float RfPatternFromWaves(const KOVARenderContext& ctx, const PixelState& s, float fine, float broad) {
  const float rf = float(ctx.rfStrength) / 100.0f;
  const float c = s.fieldRate == 60.0f ? 1.0f : 0.83f;
  return (fine * 0.3f + broad * 0.7f) * rf * c * 0.14f;
}

float RfPatternAmount(const KOVARenderContext& ctx, const PixelState& s) {
  if (!RfPatternOn(ctx)) return 0.0f;
  float fine, broad;
  RfPatternPhases(ctx, RfPatternTurnAt(ctx, s.tBase), s, fine, broad);
  return RfPatternFromWaves(ctx, s, vmath::Sin(fine), vmath::Sin(broad));
}

}  // namespace kova
