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
#include "engine/stages/ScalarLane.h"

namespace kova {

// How far into the outer ring the pixel lies, q (above 0 beyond 65 % of the
// radius), and the vignette's amount.
inline float LocalVignetteRing(const PixelState& s) { return (std::min(1.0f, s.tubeR) - 0.65f) / 0.35f; }
inline float LocalVignetteAmount(const KOVARenderContext& ctx) { return float(ctx.vignette) / 100.0f; }

// Inside 65 % of the radius, or with no vignette, the factor is exactly 1: the
// four samples are skipped.
inline bool LocalVignetteReaches(float q, float amount) { return !(!(q > 0.0f) || amount == 0.0f); }

// The samples' offsets from (fx, fy), in the order LocalVignetteFrom takes them:
// left, right, up, down.
inline constexpr float kLocalVignetteTapX[4] = {-4.0f, 4.0f, 0.0f, 0.0f};
inline constexpr float kLocalVignetteTapY[4] = {0.0f, 0.0f, -4.0f, 4.0f};
inline void LocalVignetteTapOf(float fx, float fy, int32_t i, float& x, float& y) {
  x = i < 2 ? fx + kLocalVignetteTapX[i] : fx;
  y = i < 2 ? fy : fy + kLocalVignetteTapY[i];
}
inline void LocalVignetteTapAt(const PixelState& s, int32_t i, float& x, float& y) {
  LocalVignetteTapOf(s.fx, s.fy, i, x, y);
}

#include "engine/stages/LocalVignetteForm-inl.h"

// The vignette (reaching the pixel) from the signal l, r, u, d four pixels left,
// right, above and below.
inline void LocalVignetteFrom(PixelState& s, float q, float amount, const WorkPixel& l, const WorkPixel& r,
                              const WorkPixel& u, const WorkPixel& d) {
  const float cl[3] = {l.r, l.g, l.b}, cr[3] = {r.r, r.g, r.b}, cu[3] = {u.r, u.g, u.b}, cd[3] = {d.r, d.g, d.b};
  const float v = LocalVignetteFactorOf<ScalarLane>(q, amount, cl, cr, cu, cd);
  s.R *= v;
  s.G *= v;
  s.B *= v;
}

template <typename K>
inline void ApplyLocalVignette(const KOVARenderContext& ctx, PixelState& s) {
  const float q = LocalVignetteRing(s);
  const float amount = LocalVignetteAmount(ctx);
  if (!LocalVignetteReaches(q, amount)) return;
  WorkPixel tap[4];
  for (int32_t i = 0; i < 4; ++i) {
    float x, y;
    LocalVignetteTapAt(s, i, x, y);
    tap[i] = SampleSignal<K>(ctx, s, x, y);
  }
  LocalVignetteFrom(s, q, amount, tap[0], tap[1], tap[2], tap[3]);
}

}  // namespace kova
