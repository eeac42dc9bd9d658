// Glass halation: light scattered in the face plate brightens the surroundings
// of bright areas. Written once for every CPU kernel.
#pragma once
#include <algorithm>

#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Smoothstep.h"

namespace kova {

// When halation > 0.001: the mean of the current colour and four source taps r
// pixels away (−r then +r, horizontal then vertical) lifts the channels above
// the threshold.
inline bool HalationOn(const KOVARenderContext& ctx) { return ctx.halation > 0.001; }

// The taps' distance r from the pixel, which the settings alone decide.
inline float HalationTapDistance(const KOVARenderContext& ctx) {
  return std::max(2.0f, float(ctx.width) * 0.008f) * (ClampF(float(ctx.beamGain), 0.0f, 3.0f) * 0.75f + 0.75f);
}

// Where the halation (on) reads tap i of 4 for the pixel: −r then +r,
// horizontal then vertical (left, top, right, bottom).
inline constexpr int kHalationTaps = 4;
inline void HalationTapPosition(const PixelState& s, float r, int i, float& x, float& y) {
  x = i == 0 ? s.fx - r : (i == 2 ? s.fx + r : s.fx);
  y = i == 1 ? s.fy - r : (i == 3 ? s.fy + r : s.fy);
}

// The halation (on) from its four taps' signal, tap(i) for i of HalationTapPosition.
template <typename Tap>
inline void ApplyHalationFromTaps(const KOVARenderContext& ctx, PixelState& s, Tap tap) {
  const float h = float(ctx.halation) / 100.0f;
  const float thr = ClampF(float(ctx.halationThreshold) / 100.0f, 0.15f, 0.95f);
  const float rad = std::max(0.1f, float(ctx.halationRadius) / 100.0f);
  const WorkPixel xl = tap(0), yt = tap(1), xr = tap(2), yb = tap(3);
  const float mr = (s.R + xl.r + yt.r + xr.r + yb.r) / 5.0f;
  const float mg = (s.G + xl.g + yt.g + xr.g + yb.g) / 5.0f;
  const float mb = (s.B + xl.b + yt.b + xr.b + yb.b) / 5.0f;
  const float L = L709(mr, mg, mb);
  const float k = Smoothstep(thr - 0.05f, thr + 0.15f, L) * (h * 0.6f * (L * 0.7f + 0.3f)) * rad;
  s.R = std::min(1.0f, s.R + mr * k * 1.1f);
  s.G = std::min(1.0f, s.G + mg * k * 0.95f);
  s.B = std::min(1.0f, s.B + mb * k * 0.8f);
}

template <typename K>
inline void ApplyHalation(const KOVARenderContext& ctx, PixelState& s) {
  if (!HalationOn(ctx)) return;
  const float r = HalationTapDistance(ctx);
  ApplyHalationFromTaps(ctx, s, [&](int i) {
    float x, y;
    HalationTapPosition(s, r, i, x, y);
    return SampleSignal<K>(ctx, s, x, y);
  });
}

}  // namespace kova
