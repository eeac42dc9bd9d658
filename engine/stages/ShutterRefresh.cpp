/*
 * Finds the brightness factor that a camera's exposure gives a picture height and phosphor decay.
 * The settings are first limited to usable terms, which give the exposure window at yFrac, and the
 * window and decay then give the factor. A disabled shutter or a null context gives 1, which
 * changes nothing.
 */
#include "engine/stages/ShutterRefresh.h"

#include <cmath>

#include "engine/base/FieldRate.h"
#include "engine/base/HostTime.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

ShutterWindowTerms ShutterWindowTermsOf(const ShutterSettings& s) {
  const float rateHz = FieldRateOf(s.refreshRate);
  const float P = 1000.0f / rateHz;

  float S = float(s.speedMs);
  // The floor matters because the pulse formula divides by S.
  if (!(S >= 0.01f)) S = 0.01f;  // NaN or below 0.01

  float R = 0.0f;
  if (s.type == 2) {
    R = float(s.readoutMs);
    if (!(R >= 0.0f)) R = 0.0f;  // NaN or negative
  }

  // Seconds by the CPU convention; not posterised.
  const float t = CpuSeconds(s.timeValue, s.timeScale);

  float phase = float(s.phase);
  // NaN must go before the clamp, whose two comparisons would both be false and let it through.
  // The clamp does not wrap: 1.4 becomes 1, not 0.4.
  if (phase != phase) phase = 0.0f;
  phase = phase < 0.0f ? 0.0f : (phase > 1.0f ? 1.0f : phase);
  return ShutterWindowTerms{P, S, R, t, phase, float(s.strength)};
}

ShutterWindow ShutterWindowAt(const ShutterSettings& s, float yFrac) {
  return ShutterWindowAt(ShutterWindowTermsOf(s), yFrac);
}

float ShutterRefreshFactor(const ShutterSettings& s, float yFrac, float decayMs) {
  if (!s.enabled) return 1.0f;
  return ShutterFactorOf(ShutterWindowAt(s, yFrac), decayMs);
}

ShutterSettings ShutterSettingsOf(const KOVARenderContext& ctx) {
  ShutterSettings s;
  s.enabled = ctx.shutterEnabled;
  s.type = ctx.shutterType;
  s.speedMs = ctx.shutterSpeedMs;
  s.readoutMs = ctx.shutterReadoutMs;
  s.phase = ctx.shutterPhase;
  s.strength = ctx.shutterStrength;
  s.refreshRate = ctx.refreshRate;
  s.timeValue = ctx.timeValue;
  s.timeScale = ctx.timeScale;
  return s;
}

float ShutterRefreshFactor(const KOVARenderContext* ctx, float yFrac, float decayMs) {
  return ctx ? ShutterRefreshFactor(ShutterSettingsOf(*ctx), yFrac, decayMs) : 1.0f;
}

}  // namespace kova
