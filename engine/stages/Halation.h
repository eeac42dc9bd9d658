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
template <typename K>
inline void ApplyHalation(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.halation > 0.001)) return;
  const float h = float(ctx.halation) / 100.0f;
  const float thr = ClampF(float(ctx.halationThreshold) / 100.0f, 0.15f, 0.95f);
  const float rad = std::max(0.1f, float(ctx.halationRadius) / 100.0f);
  const float r = std::max(2.0f, float(ctx.width) * 0.008f) * (ClampF(float(ctx.beamGain), 0.0f, 3.0f) * 0.75f + 0.75f);
  const WorkPixel xl = SampleSignal<K>(ctx, s, s.fx - r, s.fy);
  const WorkPixel yt = SampleSignal<K>(ctx, s, s.fx, s.fy - r);
  const WorkPixel xr = SampleSignal<K>(ctx, s, s.fx + r, s.fy);
  const WorkPixel yb = SampleSignal<K>(ctx, s, s.fx, s.fy + r);
  const float mr = (s.R + xl.r + yt.r + xr.r + yb.r) / 5.0f;
  const float mg = (s.G + xl.g + yt.g + xr.g + yb.g) / 5.0f;
  const float mb = (s.B + xl.b + yt.b + xr.b + yb.b) / 5.0f;
  const float L = L709(mr, mg, mb);
  const float k = Smoothstep(thr - 0.05f, thr + 0.15f, L) * (h * 0.6f * (L * 0.7f + 0.3f)) * rad;
  s.R = std::min(1.0f, s.R + mr * k * 1.1f);
  s.G = std::min(1.0f, s.G + mg * k * 0.95f);
  s.B = std::min(1.0f, s.B + mb * k * 0.8f);
}

}  // namespace kova
