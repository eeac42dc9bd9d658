// The local-contrast vignette over the pixels of a span: the four samples of
// every pixel the vignette reaches listed and read together (their positions
// do not depend on the colour), then the factors of those pixels in lanes
// (each pixel's own where a blue screen shows through). Every pixel ends as
// ApplyLocalVignette leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/LocalVignette.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/LocalVignetteLanes.h"
#endif

namespace kova {

// Static: each kernel's file gets its own copy, inlined like its own functions.
template <typename K>
static void LocalVignetteOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float amount = LocalVignetteAmount(ctx);
  if (amount == 0.0f) return;
  const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) ApplyLocalVignette<K>(ctx, s[i]);
    return;
  }
#if KOVA_HAVE_HWY
  constexpr size_t kSlack = kLocalVignetteLaneSlack;
#else
  constexpr size_t kSlack = 0;
#endif
  // The pixels the vignette reaches, in order, and their rings (the lanes past
  // them 0: set once their count m is known).
  int32_t reached[kPixelSpanWidth];
  float q[kPixelSpanWidth + kSlack], fx[kPixelSpanWidth], fy[kPixelSpanWidth];
  size_t m = 0;
  [[maybe_unused]] bool blue = false;
  for (int32_t i = 0; i < n; ++i) {
    const float ring = LocalVignetteRing(s[i]);
    if (!LocalVignetteReaches(ring, amount)) continue;
    q[m] = ring;
    fx[m] = s[i].fx;
    fy[m] = s[i].fy;
    reached[m++] = i;
    blue = blue || s[i].blueWeight > 0.0f;
  }
  if (m == 0) return;
  // The lanes read whole vectors of the rings from 0 up to m: at most kSlack
  // past m (a vector is at most that wide), none beyond.
  for (size_t k = m; k < m + kSlack; ++k) q[k] = 0.0f;
  // Tap j of the k-th pixel reached is read j·m + k.
  constexpr size_t kMost = size_t(kPixelSpanWidth) * 4 + kSlack;
  float xs[kMost], ys[kMost], r[kMost], g[kMost], b[kMost];  // the vignette reads only the taps' colour
  for (int32_t j = 0; j < 4; ++j)
    for (size_t k = 0; k < m; ++k) LocalVignetteTapOf(fx[k], fy[k], j, xs[j * m + k], ys[j * m + k]);
  ReadViewUnits<typename K::Depth>(*view, xs, ys, 4 * m, nullptr, r, g, b);
#if KOVA_HAVE_HWY
  if (!blue) {
    float v[kPixelSpanWidth + kSlack];
    LocalVignetteFactorLanes(r, g, b, m, q, amount, v);
    for (size_t k = 0; k < m; ++k) {
      PixelState& p = s[reached[k]];
      p.R *= v[k];
      p.G *= v[k];
      p.B *= v[k];
    }
    return;
  }
#endif
  auto signal = [&](const PixelState& p, size_t i) { return UnderBlueScreen(p, WorkPixel{0.0f, r[i], g[i], b[i]}); };
  for (size_t k = 0; k < m; ++k) {
    PixelState& p = s[reached[k]];
    LocalVignetteFrom(p, q[k], amount, signal(p, k), signal(p, m + k), signal(p, 2 * m + k), signal(p, 3 * m + k));
  }
}

}  // namespace kova
