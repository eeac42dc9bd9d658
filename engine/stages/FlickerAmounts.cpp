#include "engine/stages/FlickerAmounts.h"

#include <cmath>
#include <cstddef>

#include "engine/base/PixelShared.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/VectorMath.h"
#include "engine/lanes/VectorMathArrays.h"

namespace kova {

float NoiseFlickerAmount(const KOVARenderContext& ctx, const PixelState& s) {
  return NoiseFlickerSine(ctx.preparedConstants, s.tBase, s.fieldRate) * float(ctx.noise) / 100.0f * 0.02f;
}

namespace {

bool RfPatternRuns(const KOVARenderContext& ctx) {
  return ctx.rfEnabled && float(ctx.rfStrength) / 100.0f > 0.0001f && float(ctx.rfFreq) > 0.0001f;
}

// The cosine and sine of the pattern's angle at tBase tb.
struct RfPatternTurn {
  float sa, ca;
};
RfPatternTurn RfPatternTurnAt(const KOVARenderContext& ctx, float tb) {
  const float a = vmath::Sin(tb * 0.07f * kTwoPi) * 0.05f + float(ctx.rfAngle) * kPi / 180.0f;
  RfPatternTurn turn;
  vmath::SinCos(a, turn.sa, turn.ca);
  return turn;
}

// The two waves' phases at the pixel.
void RfPatternPhases(const KOVARenderContext& ctx, const PixelState& s, const RfPatternTurn& turn, float& first,
                     float& second) {
  const float freq = float(ctx.rfFreq);
  const float tb = s.tBase;
  const float p = turn.sa * s.ny + turn.ca * s.nx;
  first = (freq * 1.7f * p + tb * 0.33f) * kTwoPi;
  second = (p * freq + tb * 0.2f) * kTwoPi;
}

// The amount with the waves' sines given.
float RfPatternAmountWith(const KOVARenderContext& ctx, const PixelState& s, float firstSine, float secondSine) {
  const float rf = float(ctx.rfStrength) / 100.0f;
  const float c = s.fieldRate == 60.0f ? 1.0f : 0.83f;
  return (firstSine * 0.3f + secondSine * 0.7f) * rf * c * 0.14f;
}

}  // namespace

float RfPatternAmount(const KOVARenderContext& ctx, const PixelState& s) {
  if (!RfPatternRuns(ctx)) return 0.0f;
  float first, second;
  RfPatternPhases(ctx, s, RfPatternTurnAt(ctx, s.tBase), first, second);
  return RfPatternAmountWith(ctx, s, vmath::Sin(first), vmath::Sin(second));
}

void RfPatternAmountsOverSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, float* amounts) {
  if (!RfPatternRuns(ctx)) {
    for (int32_t i = 0; i < n; ++i) amounts[i] = 0.0f;
    return;
  }
  LineSpanMemo<1, RfPatternTurn> turn;
  float phases[2][kPixelSpanWidth], sines[2][kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    const float tb = s[i].tBase;
    RfPatternPhases(ctx, s[i], turn.Get({InputBits(tb)}, [&] { return RfPatternTurnAt(ctx, tb); }), phases[0][i],
                    phases[1][i]);
  }
  for (int32_t k = 0; k < 2; ++k) VectorMathOver(VectorMathOp::kSin, phases[k], nullptr, size_t(n), sines[k]);
  for (int32_t i = 0; i < n; ++i) amounts[i] = RfPatternAmountWith(ctx, s[i], sines[0][i], sines[1][i]);
}

}  // namespace kova
