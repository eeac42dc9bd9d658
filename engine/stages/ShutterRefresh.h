// A camera shutter filming the CRT: how much of the decaying refresh pulses an
// exposure of the chosen speed, type and phase collects, relative to a steady
// screen, as a brightness factor for one row and one phosphor decay time.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

// The shutter settings as the render context holds them.
struct ShutterSettings {
  bool enabled = false;     // "Camera Shutter"
  int32_t type = 1;         // 1 global, 2 rolling
  double speedMs = 0.0;     // exposure time in milliseconds
  double readoutMs = 0.0;   // readout time of a rolling shutter
  double phase = 0.0;       // 0..1 of a refresh period
  double strength = 0.0;    // percent
  int32_t refreshRate = 0;  // refresh mode: 2 and 3 are 50 Hz, every other 60 Hz
  int32_t timeValue = 0;    // host time
  int32_t timeScale = 0;
};

// yFrac: the row's position from the top, 0..1; decayMs: the phosphor's decay
// time constant in milliseconds. Returns 1 when the shutter is off; otherwise
// 1 - k + k * a with k the strength / 100 and a the squared relative light. The
// result is not clamped (it can exceed 1 or drop to 1 - k).
float ShutterRefreshFactor(const ShutterSettings& s, float yFrac, float decayMs);

// The factor in two parts, for callers that take several decays at one row or
// the decays' exponentials in lanes: the exposure window and the latest pulse
// at or before its close for the row (which do not read the decay), then the
// factor for one decay with the exponentials from exp(x) (called in a fixed
// order that does not depend on what it returns).
struct ShutterWindow {
  float P, S, open, close, strength;
  double Pd, p0;
};
ShutterWindow ShutterWindowAt(const ShutterSettings& s, float yFrac);

template <typename Exp>
inline float ShutterFactorOf(const ShutterWindow& w, float decayMs, Exp&& exp) {
  float tau = decayMs;
  if (!(tau >= 0.1f)) tau = 0.1f;  // NaN or below 0.1
  // Light of the last three pulses over the part of the exposure after each
  // pulse (its decays shape only the colour: budgeted maths).
  float light = 0.0f;
  for (int i = 0; i < 3; ++i) {
    const float p = float(w.p0 - double(i) * w.Pd);
    const float start = w.open > p ? w.open : p;
    if (start < w.close && (start - p) / tau < 10.0f) {
      const float fromStart = exp(-(start - p) / tau);
      const float fromClose = exp(-(w.close - p) / tau);
      light += tau * (fromStart - fromClose);
    }
  }
  float a = (light / w.S) * (w.P / tau);
  a = a * a;
  const float k = w.strength / 100.0f;
  return 1.0f - k + k * a;
}

// The settings of a render context (a null context gives 1).
ShutterSettings ShutterSettingsOf(const KOVARenderContext& ctx);
float ShutterRefreshFactor(const KOVARenderContext* ctx, float yFrac, float decayMs);

}  // namespace kova
