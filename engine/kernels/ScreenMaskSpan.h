// The screen mask over the pixels of a span: the rectangle's powers of every
// tap of every pixel taken together in lanes (VectorMathOver, the same bits
// as the one-value powers), the rest pixel by pixel. Every pixel ends as
// ApplyScreenMask leaves it.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/ScreenMask.h"

namespace kova {

// Static: each kernel's file gets its own copy, inlined like its own functions.
static void ScreenMaskOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, int32_t fullAlpha) {
  if (!ctx.screenMaskEnabled) {
    for (int32_t i = 0; i < n; ++i) {
      s[i].screenMaskCover = 1.0f;
      s[i].maskAlpha = fullAlpha;
    }
    return;
  }
  const ScreenMaskShape m = ScreenMaskShapeOf(ctx);
  if (m.circle) {
    for (int32_t i = 0; i < n; ++i) ApplyScreenMask(ctx, s[i], fullAlpha);
    return;
  }
  constexpr size_t kMost = size_t(kPixelSpanWidth) * kScreenMaskTaps;
  const int32_t taps = ctx.screenMaskHQ ? kScreenMaskTaps : 1;
  // The powers' exponents, the same for every tap: filled once.
  static const std::array<float, kMost> fourth = [] {
    std::array<float, kMost> a;
    a.fill(4.0f);
    return a;
  }();
  static const std::array<float, kMost> quarter = [] {
    std::array<float, kMost> a;
    a.fill(0.25f);
    return a;
  }();
  // A tap whose bases both lie under 0.8 has a radius under (2 × 0.8⁴)^0.25 =
  // 0.952, inside the soft edge: its coverage is exactly 1. The powers are
  // taken only for the pixels with a tap further out (edge[0 .. edges - 1]).
  float ua[kMost] = {}, ub[kMost] = {}, pa[kMost], pb[kMost], sum[kMost] = {}, rho[kMost];
  int32_t edge[kPixelSpanWidth];
  int32_t edges = 0;
  for (int32_t i = 0; i < n; ++i) {
    float a[kScreenMaskTaps] = {s[i].nx}, b[kScreenMaskTaps] = {s[i].ny};
    if (taps > 1) ScreenMaskTapPlaces(ctx, s[i].nx, s[i].ny, a, b);
    float* u = ua + size_t(edges) * size_t(taps);
    float* v = ub + size_t(edges) * size_t(taps);
    bool inside = true;
    for (int32_t t = 0; t < taps; ++t) {
      ScreenMaskBases(m, a[t], b[t], u[t], v[t]);
      inside = inside && u[t] < 0.8f && v[t] < 0.8f;
    }
    PixelState& p = s[i];
    p.maskAlpha = fullAlpha;
    if (inside) {
      p.screenMaskCover = 1.0f;
      if (ctx.screenMaskMode == 1) p.maskAlpha = ScreenMaskAlpha(1.0f, fullAlpha);
    } else {
      edge[edges++] = i;
    }
  }
  if (edges == 0) return;
  const size_t count = size_t(edges) * size_t(taps);
  VectorMathOver(VectorMathOp::kPow, ua, fourth.data(), count, pa);
  VectorMathOver(VectorMathOp::kPow, ub, fourth.data(), count, pb);
  for (size_t j = 0; j < count; ++j) sum[j] = pa[j] + pb[j];
  VectorMathOver(VectorMathOp::kPow, sum, quarter.data(), count, rho);
  for (int32_t e = 0; e < edges; ++e) {
    float c[kScreenMaskTaps];
    for (int32_t t = 0; t < taps; ++t) c[t] = ScreenMaskCoverOfRadius(m, rho[e * taps + t]);
    PixelState& p = s[edge[e]];
    p.screenMaskCover = taps > 1 ? ScreenMaskMeanCover(c) : c[0];
    if (ctx.screenMaskMode == 1) p.maskAlpha = ScreenMaskAlpha(p.screenMaskCover, fullAlpha);
  }
}

}  // namespace kova
