// Glass halation: light scattered in the face plate brightens the surroundings
// of bright areas. Written once for every CPU kernel.
#pragma once
#include <algorithm>

#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/SpanScalarLane.h"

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

// The values that read only the context: the amount h, the threshold thr
// (0.15..0.95) and the radius's gain rad (at least 0.1).
struct HalationTerms {
  float h, thr, rad;
};
inline HalationTerms HalationTermsOf(const KOVARenderContext& ctx) {
  return HalationTerms{float(ctx.halation) / 100.0f, ClampF(float(ctx.halationThreshold) / 100.0f, 0.15f, 0.95f),
                       std::max(0.1f, float(ctx.halationRadius) / 100.0f)};
}

#include "engine/stages/HalationForm-inl.h"

// The halation (on) from its four taps' signal, tap(i) for i of HalationTapPosition.
template <typename Tap>
inline void ApplyHalationFromTaps(const KOVARenderContext& ctx, PixelState& s, Tap tap) {
  float taps[4][3];
  for (int i = 0; i < 4; ++i) {
    const WorkPixel p = tap(i);
    taps[i][0] = p.r;
    taps[i][1] = p.g;
    taps[i][2] = p.b;
  }
  HalationOf<SpanScalarLane>(HalationTermsOf(ctx), taps, s.R, s.G, s.B);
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
