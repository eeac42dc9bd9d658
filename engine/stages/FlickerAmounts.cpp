/*
 * Works out two amounts, the noise flicker and the RF pattern, and returns them without touching
 * the pixel. The pattern goes from settings to an angle, to two wave phases, to their sines, to an
 * amount; the span form fills arrays with the per-pixel inputs and hands them to one lane pass.
 * Both forms share the on/off test, the turn and the field factor, which must stay common for
 * their results to agree.
 */
#include "engine/stages/FlickerAmounts.h"

#include <cmath>
#include <cstddef>

#include "engine/base/PixelShared.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/VectorMath.h"
#include "engine/lanes/GlareEncodingLanes.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/RfPatternFormulas.h"

namespace kova {

float NoiseFlickerAmount(const KOVARenderContext& ctx, const PixelState& s) {
  // With noise at 50 the sine is scaled to within ±0.01.
  return NoiseFlickerSine(ctx.preparedConstants, s.tBase, s.fieldRate) * float(ctx.noise) / 100.0f * 0.02f;
}

namespace {

bool RfPatternRuns(const KOVARenderContext& ctx) {
  // Strength is compared as a fraction, frequency as it stands; a NaN in either fails its test and
  // turns the pattern off.
  return ctx.rfEnabled && float(ctx.rfStrength) / 100.0f > 0.0001f && float(ctx.rfFreq) > 0.0001f;
}

// The cosine and sine of the pattern's angle at tBase tb.
struct RfPatternTurn {
  float sa, ca;
};
RfPatternTurn RfPatternTurnAt(const KOVARenderContext& ctx, float tb) {
  // rfAngle is in degrees; the sway adds up to 0.05 radians, about 2.9 degrees, either way.
  const float a = vmath::Sin(tb * 0.07f * kTwoPi) * 0.05f + float(ctx.rfAngle) * kPi / 180.0f;
  RfPatternTurn turn;
  vmath::SinCos(a, turn.sa, turn.ca);
  return turn;
}

// The two waves' phases at the pixel.
void RfPatternPhases(const KOVARenderContext& ctx, const PixelState& s, const RfPatternTurn& turn, float& first,
                     float& second) {
  RfPatternPhasesOf<GlareEncodingScalarLane>(float(ctx.rfFreq), turn.sa, turn.ca, s.nx, s.ny, s.tBase, first, second);
}

// The field rate's factor of the amount.
float RfPatternFieldFactor(const PixelState& s) { return s.fieldRate == 60.0f ? 1.0f : 0.83f; }

// The amount with the waves' sines given.
float RfPatternAmountWith(const KOVARenderContext& ctx, const PixelState& s, float firstSine, float secondSine) {
  return RfPatternAmountOf<GlareEncodingScalarLane>(float(ctx.rfStrength) / 100.0f, RfPatternFieldFactor(s),
                                                    firstSine, secondSine);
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
  RfPatternSpan span;
  span.freq = float(ctx.rfFreq);
  span.rf = float(ctx.rfStrength) / 100.0f;
  for (int32_t i = 0; i < kPixelSpanWidth; ++i) {  // the lanes past the span: 0
    // The loop runs to the full width whatever n is: with n = 5, entries 5 and up become 0 and
    // only 5 amounts are asked for.
    if (i >= n) {
      span.sa[i] = span.ca[i] = span.nx[i] = span.ny[i] = span.tb[i] = span.c[i] = 0.0f;
      continue;
    }
    const float tb = s[i].tBase;
    // tBase is the turn's only per-pixel input, so its bits are key enough; the other inputs come
    // from ctx.
    const RfPatternTurn& t = turn.Get({InputBits(tb)}, [&] { return RfPatternTurnAt(ctx, tb); });
    span.sa[i] = t.sa;
    span.ca[i] = t.ca;
    span.nx[i] = s[i].nx;
    span.ny[i] = s[i].ny;
    span.tb[i] = tb;
    span.c[i] = RfPatternFieldFactor(s[i]);
  }
  RfPatternAmountsOver(span, amounts, size_t(n));
}

}  // namespace kova
