/*
 * Pushes one pixel's chroma by a sine of time and tube position, with the strength, angle and
 * frequency taken from the context first.
 */
#include "engine/stages/RfColour.h"

#include <algorithm>

#include "engine/base/PixelShared.h"

namespace kova {

bool RfColourOn(const KOVARenderContext& ctx, RfColourTerms& terms) {
  const float rf = float(ctx.rfStrength) / 100.0f;
  // The negated test also treats a NaN rf as off; terms then stays unwritten, so callers must
  // check the result.
  if (!ctx.rfEnabled || !(rf > 0.0001f)) return false;
  terms = RfColourTerms{rf, float(ctx.rfAngle) * kPi / 180.0f, std::max(0.0001f, float(ctx.rfFreq))};
  return true;
}

void PushRfColour(PixelState& s, float o) {
  YIQ c = ToYIQ(s.R, s.G, s.B);
  c.i += o * 0.18f;
  c.q -= o * 0.15f;
  FromYIQClamped(c, s.R, s.G, s.B);
}

void ApplyRfColour(const KOVARenderContext& ctx, PixelState& s, float time) {
  RfColourTerms terms;
  if (!RfColourOn(ctx, terms)) return;
  PushRfColour(s, scalar_form::RfColourPushOf<RfColourScalarLane>(terms, time, s.tubeX, s.tubeY, s.edgeGrad));
}

}  // namespace kova
