// Library calls whose arguments are the same for every pixel of a frame (sines
// of the frame's time, fades over the first seconds, the exposure's power of
// two, the glass tilt's sine and cosine), worked out once per frame. Each value
// is kept with the bits of the arguments it came from: a pixel whose arguments
// are those bits takes it, any other (a hand-made pixel state, a context changed
// after preparing) works it out itself through the same formula. So the values
// are the same either way, bit for bit. Each formula is written once, here.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/base/PixelShared.h"

namespace kova {

// f(a, b) worked out once, with the bits of a and b.
struct FrameConstant {
  uint32_t a, b;
  float value;
  bool ready;
};

// The context's values, zero-filled (not ready) until prepared.
struct PreparedFrameConstants {
  FrameConstant noiseFlicker;        // NoiseFlickerSine(tBase, fieldRate)
  FrameConstant refreshAtT;          // RefreshFlickerSine(fieldRate, t)
  FrameConstant refreshAtTBase;      // RefreshFlickerSine(fieldRate, tBase)
  FrameConstant gainRipple;          // GainRippleSine(tBase, fieldRate)
  FrameConstant warmupFade;          // WarmupFade(t)
  FrameConstant powerUpFade;         // PowerUpSplitFade(tBase)
  FrameConstant exposureGain;        // ExposureStopsGain(EV)
  FrameConstant glassTiltSin, glassTiltCos;    // of GlassTiltRadians
  FrameConstant stripeTiltSin, stripeTiltCos;  // of StripeTiltRadians
};

namespace frame_constant_detail {
template <typename F>
inline FrameConstant Make(float a, float b, F&& f) {
  return FrameConstant{std::bit_cast<uint32_t>(a), std::bit_cast<uint32_t>(b), f(a, b), true};
}
template <typename F>
inline float Take(const FrameConstant& c, float a, float b, F&& f) {
  if (c.ready && std::bit_cast<uint32_t>(a) == c.a && std::bit_cast<uint32_t>(b) == c.b) return c.value;
  return f(a, b);
}

inline float NoiseFlicker(float tBase, float fieldRate) { return std::sin(tBase * kTwoPi * fieldRate / 60.0f); }
inline float Refresh(float fieldRate, float time) { return std::sin(fieldRate / 60.0f * time * kTwoPi); }
inline float GainRipple(float tBase, float fieldRate) { return std::sin(tBase * (fieldRate / 60.0f) * kTwoPi); }
inline float Warmup(float t, float) { return std::exp(-0.7f * t); }
inline float PowerUp(float tBase, float) { return std::exp(-std::min(4.0f, 2.0f * tBase)); }
inline float Exposure(float ev, float) { return std::pow(2.0f, ev); }
inline float Sine(float a, float) { return std::sin(a); }
inline float Cosine(float a, float) { return std::cos(a); }
}  // namespace frame_constant_detail

// sin(tBase × 2π × fieldRate / 60): the noise flicker's wave.
inline float NoiseFlickerSine(const PreparedFrameConstants& p, float tBase, float fieldRate) {
  return frame_constant_detail::Take(p.noiseFlicker, tBase, fieldRate, frame_constant_detail::NoiseFlicker);
}
// sin(fieldRate / 60 × time × 2π): the glass's refresh flicker at t or tBase.
inline float RefreshFlickerSine(const PreparedFrameConstants& p, float fieldRate, float time) {
  const FrameConstant& c =
      std::bit_cast<uint32_t>(time) == p.refreshAtTBase.b ? p.refreshAtTBase : p.refreshAtT;
  return frame_constant_detail::Take(c, fieldRate, time, frame_constant_detail::Refresh);
}
// sin(tBase × (fieldRate / 60) × 2π): the overall gain's ripple at the field rate.
inline float GainRippleSine(const PreparedFrameConstants& p, float tBase, float fieldRate) {
  return frame_constant_detail::Take(p.gainRipple, tBase, fieldRate, frame_constant_detail::GainRipple);
}
// exp(−0.7 t): the warm-up hue drift's fade.
inline float WarmupFade(const PreparedFrameConstants& p, float t) {
  return frame_constant_detail::Take(p.warmupFade, t, 0.0f, frame_constant_detail::Warmup);
}
// exp(−min(4, 2 tBase)): the power-up colour split's fade.
inline float PowerUpSplitFade(const PreparedFrameConstants& p, float tBase) {
  return frame_constant_detail::Take(p.powerUpFade, tBase, 0.0f, frame_constant_detail::PowerUp);
}
// 2^EV in single precision: the exposure compensation's gain.
inline float ExposureStopsGain(const PreparedFrameConstants& p, float ev) {
  return frame_constant_detail::Take(p.exposureGain, ev, 0.0f, frame_constant_detail::Exposure);
}
// sin a and cos a of a tilt a in radians (the glass tilt or the mask stripes' tilt).
inline float TiltSine(const PreparedFrameConstants& p, float a) {
  const bool stripe = std::bit_cast<uint32_t>(a) == p.stripeTiltSin.a;
  return frame_constant_detail::Take(stripe ? p.stripeTiltSin : p.glassTiltSin, a, 0.0f, frame_constant_detail::Sine);
}
inline float TiltCosine(const PreparedFrameConstants& p, float a) {
  const bool stripe = std::bit_cast<uint32_t>(a) == p.stripeTiltCos.a;
  return frame_constant_detail::Take(stripe ? p.stripeTiltCos : p.glassTiltCos, a, 0.0f,
                                     frame_constant_detail::Cosine);
}

// The glass tilt in radians: glassTilt° × π / 180; the mask stripes lean by
// 3 % of it (glassTilt × 0.01745 × 0.03).
inline float GlassTiltRadians(double glassTilt) { return float(glassTilt) * kPi / 180.0f; }
inline float StripeTiltRadians(double glassTilt) { return float(glassTilt) * 0.01745f * 0.03f; }

// The values for these times (t, tBase, fieldRate), the exposure compensation
// in stops and the two tilts in radians.
inline PreparedFrameConstants MakeFrameConstants(float t, float tBase, float fieldRate, float ev, float tilt,
                                                 float stripeTilt) {
  using namespace frame_constant_detail;
  PreparedFrameConstants p;
  p.noiseFlicker = Make(tBase, fieldRate, NoiseFlicker);
  p.refreshAtT = Make(fieldRate, t, Refresh);
  p.refreshAtTBase = Make(fieldRate, tBase, Refresh);
  p.gainRipple = Make(tBase, fieldRate, GainRipple);
  p.warmupFade = Make(t, 0.0f, Warmup);
  p.powerUpFade = Make(tBase, 0.0f, PowerUp);
  p.exposureGain = Make(ev, 0.0f, Exposure);
  p.glassTiltSin = Make(tilt, 0.0f, Sine);
  p.glassTiltCos = Make(tilt, 0.0f, Cosine);
  p.stripeTiltSin = Make(stripeTilt, 0.0f, Sine);
  p.stripeTiltCos = Make(stripeTilt, 0.0f, Cosine);
  return p;
}

}  // namespace kova
