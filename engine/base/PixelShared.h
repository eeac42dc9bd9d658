// The small formulas that every stage of the CPU pixel kernels shares: luma
// weights, the YIQ colour space and its chroma rotation, the smoothstep shape S,
// the super-ellipse radius of the screen mask, and the constants 2π and π as the
// stages write them. Single precision throughout; written once for the 8-bit,
// 16-bit and float kernels.
#pragma once
#include <cmath>

#include "engine/lanes/VectorMath.h"

namespace kova {

constexpr float kTwoPi = 6.28318f;      // 2π as every stage writes it
constexpr float kTwoPiShort = 6.283f;   // the shorter 2π a few stages use
constexpr float kPi = 3.14159f;

inline float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
inline float ClampF(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// Clamp01 that also takes NaN to 0 (Clamp01 passes a NaN through).
inline float Clamp01OrZero(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

// Rec. 601 and Rec. 709 luma. L601Of, L709Of, ToYIQOf and FromYIQOf are the formulas over a lane
// type V (float, or a vector of floats where a stage runs in lanes).
#include "engine/base/YiqLaneFormulas-inl.h"
inline float L601(float r, float g, float b) { return L601Of(r, g, b); }
inline float L709(float r, float g, float b) { return L709Of(r, g, b); }

struct YIQ {
  float y, i, q;
};

inline YIQ ToYIQ(float r, float g, float b) {
  YIQ c;
  ToYIQOf(r, g, b, c.y, c.i, c.q);
  return c;
}

// The way back and the chroma turn over a lane type (FromYIQOf, RotateChromaByOf).
#include "engine/base/YiqTurnLaneFormulas-inl.h"

// Back to RGB without a clamp.
inline void FromYIQ(const YIQ& c, float& r, float& g, float& b) { FromYIQOf(c.y, c.i, c.q, r, g, b); }

// Back to RGB with each channel clamped to 0..1 (the stages' usual ending).
inline void FromYIQClamped(const YIQ& c, float& r, float& g, float& b) {
  FromYIQ(c, r, g, b);
  r = Clamp01(r);
  g = Clamp01(g);
  b = Clamp01(b);
}

// Rotates the chroma by angle a: I' = I cos a − Q sin a, Q' = Q cos a + I sin a.
// RotateChromaBy takes the angle's cosine ca and sine sa.
inline YIQ RotateChromaBy(const YIQ& c, float ca, float sa) {
  YIQ turned{c.y, 0.0f, 0.0f};
  RotateChromaByOf(c.i, c.q, ca, sa, turned.i, turned.q);
  return turned;
}
inline YIQ RotateChroma(const YIQ& c, float a) { return RotateChromaBy(c, std::cos(a), std::sin(a)); }

// S(x) = x²(3 − 2x) with x first clamped to 0..1.
inline float SmoothS(float x) {
  x = Clamp01(x);
  return x * x * (3.0f - 2.0f * x);
}

// ((|a|/s)^4 + (|b|/s)^4)^0.25, with the budgeted maths' powers (the screen
// mask's radius, which shapes only the colour and alpha).
inline float SuperEllipseRadius(float s, float a, float b) {
  const float ua = std::fabs(a) / s, ub = std::fabs(b) / s;
  return vmath::Pow(vmath::Pow(ua, 4.0f) + vmath::Pow(ub, 4.0f), 0.25f);
}

}  // namespace kova
