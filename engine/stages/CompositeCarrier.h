// The colour subcarrier of the composite decoder for a line of a given width,
// and the context's copy of both carriers prepared for the frame's source width.
#pragma once
#include <cmath>
#include <cstdint>

namespace kova {

// Subcarrier cycles per line (the source width).
constexpr float kSubcarrierCyclesNTSC = 227.5f;
constexpr float kSubcarrierCyclesPAL = 283.75f;

// The carrier of a line W pixels wide: ω = cycles × 2π / W radians per pixel
// (2π as 6.2831855), and the seven taps a quarter cycle apart, o = i × W/cycles
// × 0.25 for i = −3..3, with their weights exp(−2·o²/period²). They depend on
// the width and the standard only. The taps' carrier phases are the centre's
// plus i quarter turns (o × ω = i × π/2), which the decoder takes as exact.
inline constexpr int32_t kCompositeTaps = 7;
inline constexpr int32_t kCompositeCentreTap = 3;  // the tap at offset 0
struct CompositeCarrier {
  int32_t width = 0;
  bool pal = false;
  float omega = 0.0f;
  float offset[kCompositeTaps] = {};
  float weight[kCompositeTaps] = {};
};

inline CompositeCarrier MakeCompositeCarrier(int32_t W, bool pal) {
  CompositeCarrier c;
  const float cycles = pal ? kSubcarrierCyclesPAL : kSubcarrierCyclesNTSC;
  const float w = float(W);
  const float period = w / cycles;
  const float step = period * 0.25f;  // a quarter subcarrier cycle
  const float period2 = period * period;
  c.omega = cycles * 6.2831855f / w;
  for (int32_t i = -3; i <= 3; ++i) {
    const float o = float(i) * step;
    c.offset[i + 3] = o;
    c.weight[i + 3] = std::exp(-2.0f * o * o / period2);
  }
  c.width = W;
  c.pal = pal;
  return c;
}

// Both carriers of the frame's source width, worked out once (ready) by the
// source preparation (engine/frame/PreparedSource.h).
struct PreparedCarriers {
  bool ready;
  int32_t width;
  CompositeCarrier ntsc, pal;
};

}  // namespace kova
