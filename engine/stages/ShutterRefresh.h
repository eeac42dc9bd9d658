// A camera shutter filming the CRT: how much of the decaying refresh pulses an
// exposure of the chosen speed, type and phase collects, relative to a steady
// screen, as a brightness factor for one row and one phosphor decay time.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/ScalarLane.h"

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
// factor for one decay.
struct ShutterWindow {
  float P, S, open, close, strength;
  double Pd, p0;
};
ShutterWindow ShutterWindowAt(const ShutterSettings& s, float yFrac);
// The window in two parts, for callers that take many rows: what the settings
// alone decide (the refresh period P, the exposure time S, the rolling
// shutter's readout R, the time t in seconds, the phase and the strength),
// then the window at a row.
struct ShutterWindowTerms {
  float P, S, R, t, phase, strength;
};
ShutterWindowTerms ShutterWindowTermsOf(const ShutterSettings& s);
inline ShutterWindow ShutterWindowAt(const ShutterWindowTerms& k, float yFrac) {
  const float P = k.P, S = k.S;
  const float centre = (P * 0.001f * k.phase + k.t + k.R * yFrac * 0.001f) * 1000.0f;
  const float open = centre - S / 2.0f;
  const float close = centre + S / 2.0f;

  // The beam lights this row at k*P + yFrac*P; find the latest pulse at or before the close.
  const double Pd = double(P);
  double delta = std::fmod(double(close) - double(yFrac) * Pd, Pd);
  if (delta != delta) delta = 0.0;
  if (delta < 0.0) delta += Pd;
  return ShutterWindow{P, S, open, close, k.strength, Pd, double(close) - delta};
}

// The formula over a lane type (ShutterPulsesFactorOf), in namespace kova for the one-float lane.
#include "engine/stages/ShutterFactorForm-inl.h"

// A decay time as the factor takes it: at least 0.1 ms (NaN gives 0.1).
inline float ShutterDecayOf(float decayMs) { return decayMs >= 0.1f ? decayMs : 0.1f; }

// The time of pulse i (0 the latest) of the window.
inline float ShutterPulseOf(const ShutterWindow& w, int i) { return float(w.p0 - double(i) * w.Pd); }

inline float ShutterFactorOf(const ShutterWindow& w, float decayMs) {
  const float p[3] = {ShutterPulseOf(w, 0), ShutterPulseOf(w, 1), ShutterPulseOf(w, 2)};
  return ShutterPulsesFactorOf<ScalarLane>(w.open, w.close, p, ShutterDecayOf(decayMs), w.S, w.P, w.strength);
}

// The settings of a render context (a null context gives 1).
ShutterSettings ShutterSettingsOf(const KOVARenderContext& ctx);
float ShutterRefreshFactor(const KOVARenderContext* ctx, float yFrac, float decayMs);

}  // namespace kova
