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

// Where sample k (0 left, 1 right, 2 up, 3 down, four pixels away) lies.
inline void LocalVignetteTap(const PixelState& s, int k, float& x, float& y) {
  x = k == 0 ? s.fx - 4.0f : k == 1 ? s.fx + 4.0f : s.fx;
  y = k == 2 ? s.fy - 4.0f : k == 3 ? s.fy + 4.0f : s.fy;
}

// The ring position q and the amount; false inside 65 % of the radius or with
// no vignette, where the factor is exactly 1 (the samples are skipped).
inline bool LocalVignetteRing(const KOVARenderContext& ctx, const PixelState& s, float& q, float& amount) {
  q = (std::min(1.0f, s.tubeR) - 0.65f) / 0.35f;
  amount = float(ctx.vignette) / 100.0f;
  return q > 0.0f && amount != 0.0f;
}

// The colour darkened by the samples l, r, u, d (SampleSignal at the taps).
inline void MixLocalVignette(PixelState& s, float q, float amount, const WorkPixel& l, const WorkPixel& r,
                             const WorkPixel& u, const WorkPixel& d) {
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

template <typename K>
inline void ApplyLocalVignette(const KOVARenderContext& ctx, PixelState& s) {
  float q, amount;
  if (!LocalVignetteRing(ctx, s, q, amount)) return;
  auto tap = [&](int k) {
    float x, y;
    LocalVignetteTap(s, k, x, y);
    return SampleSignal<K>(ctx, s, x, y);
  };
  const WorkPixel l = tap(0), r = tap(1), u = tap(2), d = tap(3);
  MixLocalVignette(s, q, amount, l, r, u, d);
}

}  // namespace kova
