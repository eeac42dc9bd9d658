// Chromatic aberration: red and blue taken straight from the source at
// positions shifted apart along the tube (more towards the edges, and with the
// dot-crawl wobble), replacing whatever the earlier stages made of them.
#pragma once
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// When chromAberr > 0.0001. scale multiplies both shifts (1 in the 8-bit kernel,
// 3 in the 16-bit one); the dot-crawl wobble is never scaled.
template <typename K>
inline void ApplyChromaticAberration(const KOVARenderContext& ctx, PixelState& s, float scale) {
  const float ca = float(ctx.chromAberr);
  if (!(ca > 0.0001f)) return;
  const float g = (std::fabs(float(ctx.curvature)) * 0.0015f * 1.5f + 1.0f) *
                  ((s.tubeX * s.tubeX + s.tubeY * s.tubeY) * 0.5f + 0.5f);
  const float vy = std::fabs(s.tubeY) * float(ctx.verticalCA) * ca * g * scale;
  float hx = g * ca * scale;
  const float crawl = float(ctx.dotCrawlStrength) / 100.0f;
  if (crawl > 0.0001f)
    hx += std::sin((s.tBase * float(ctx.dotCrawlSpeed) * 0.2f + float(ctx.dotCrawlFreq) * s.tubeY) * kTwoPi) * ca *
          0.15f * crawl;
  s.R = SampleSignal<K>(ctx, s, s.fx - hx, s.fy - vy).r;
  s.B = SampleSignal<K>(ctx, s, s.fx + hx, s.fy + vy).b;
}

}  // namespace kova
