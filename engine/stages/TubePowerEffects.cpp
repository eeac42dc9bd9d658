#include "engine/stages/TubePowerEffects.h"

namespace kova {

namespace {

// A percentage as a 0..1 strength.
float TubePowerStrength(double percent) { return Clamp01(float(percent) / 100.0f); }

}  // namespace

TubePowerTerms PrepareTubePowerEffects(const KOVARenderContext& ctx) {
  TubePowerTerms p{};
  const float limit = TubePowerStrength(ctx.beamCurrentLimit);
  p.limitOn = limit > 0.0001f;
  p.limitK = (0.28f + 0.18f * float(ctx.beamGain)) * limit;
  p.sag = TubePowerStrength(ctx.psuSag);
  p.sagOn = p.sag > 0.0001f;
  p.retrace = TubePowerStrength(ctx.hRetraceLine);
  p.retraceOn = p.retrace > 0.0001f;
  p.band = std::min(0.08f, 0.004f + 0.03f * p.retrace);
  const float shift = TubePowerStrength(ctx.colorTempShift);
  p.shiftOn = shift > 0.0001f;
  p.shiftK = 0.05f * shift;
  return p;
}

}  // namespace kova
