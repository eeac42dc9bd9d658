// A vignette that darkens the outer ring of the tube (beyond 65 % of its
// radius), most in flat and dark areas: four source samples four pixels away
// measure how busy and how bright the neighbourhood is. Shared by the 8-bit and
// 16-bit kernels; the samples are taken at the kernel's depth.
#pragma once
#include <algorithm>
#include <cmath>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

template <typename K>
inline void ApplyLocalVignette(const KOVARenderContext& ctx, PixelState& s) {
  const float q = (std::min(1.0f, s.tubeR) - 0.65f) / 0.35f;
  const float amount = float(ctx.vignette) / 100.0f;
  // Inside 65 % of the radius, or with no vignette, the factor is exactly 1:
  // skip the four samples.
  if (!(q > 0.0f) || amount == 0.0f) return;

  const WorkPixel l = SampleSignal<K>(ctx, s, s.fx - 4.0f, s.fy);
  const WorkPixel r = SampleSignal<K>(ctx, s, s.fx + 4.0f, s.fy);
  const WorkPixel u = SampleSignal<K>(ctx, s, s.fx, s.fy - 4.0f);
  const WorkPixel d = SampleSignal<K>(ctx, s, s.fx, s.fy + 4.0f);
  const float g = std::fabs(r.r - l.r) + std::fabs(d.r - u.r) + std::fabs(r.g - l.g) + std::fabs(d.g - u.g) +
                  std::fabs(r.b - l.b) + std::fabs(d.b - u.b);
  const float a = L709((l.r + r.r + u.r + d.r) * 0.25f, (l.g + r.g + u.g + d.g) * 0.25f,
                       (l.b + r.b + u.b + d.b) * 0.25f);
  const float v = ClampF(
      1.0f - (((1.0f - std::min(1.0f, g)) * 0.3f + 0.7f) * (1.0f - a) * 0.4f + 0.6f) * std::max(0.0f, q) * amount,
      0.0f, 1.0f);
  s.R *= v;
  s.G *= v;
  s.B *= v;
}

}  // namespace kova
