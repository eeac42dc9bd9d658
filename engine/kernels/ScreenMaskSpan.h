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
#if KOVA_HAVE_HWY
#include "engine/lanes/ScreenMaskLanes.h"
#endif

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
  // A tap's coverage is exactly 1 where its radius lies below 1 and exactly 0
  // where it lies beyond 1 + e (SmoothS clamps), and the powers' error (2e-6)
  // cannot carry the radius across either line when the plain product
  // q = u·u·u·u + v·v·v·v lies below 0.999 (the radius then below 0.99976) or
  // above 1.05 (1 + e)^4 (the radius then beyond 1.012 (1 + e)). The powers
  // are taken only for the pixels with a tap between (edge[0 .. edges - 1]).
  const float inner = 0.999f, outer = 1.05f * (1.0f + m.edge) * (1.0f + m.edge) * (1.0f + m.edge) * (1.0f + m.edge);
  // Every tap's bases and plain product, a tap at a time over the span.
  float ox[kScreenMaskTaps] = {}, oy[kScreenMaskTaps] = {};
  if (taps > 1) ScreenMaskTapOffsets(ctx, ox, oy);
  alignas(64) float nx[kPixelSpanWidth] = {}, ny[kPixelSpanWidth] = {};
  for (int32_t i = 0; i < n; ++i) {
    nx[i] = s[i].nx;
    ny[i] = s[i].ny;
  }
  alignas(64) float tu[kScreenMaskTaps][kPixelSpanWidth], tv[kScreenMaskTaps][kPixelSpanWidth],
      tq[kScreenMaskTaps][kPixelSpanWidth];
  for (int32_t t = 0; t < taps; ++t) {
#if KOVA_HAVE_HWY
    ScreenMaskTapLanes(nx, ny, size_t(n), ox[t], oy[t], m.scale, tu[t], tv[t], tq[t]);
#else
    for (int32_t i = 0; i < n; ++i) {
      float u, v;
      ScreenMaskBases(m, nx[i] + ox[t], ny[i] + oy[t], u, v);
      tu[t][i] = u;
      tv[t][i] = v;
      tq[t][i] = u * u * u * u + v * v * v * v;
    }
#endif
  }
  float ua[kMost] = {}, ub[kMost] = {}, pa[kMost], pb[kMost], sum[kMost] = {}, rho[kMost];
  int32_t edge[kPixelSpanWidth];
  int32_t edges = 0;
  alignas(64) float sure[kPixelSpanWidth], cover[kPixelSpanWidth];
#if KOVA_HAVE_HWY
  ScreenMaskSureLanes(&tq[0][0], taps, size_t(n), inner, outer, sure, cover);
#else
  for (int32_t i = 0; i < n; ++i) {
    float c[kScreenMaskTaps];
    bool decided = true;
    for (int32_t t = 0; t < taps; ++t) {
      const float q = tq[t][i];
      c[t] = q < inner ? 1.0f : 0.0f;
      decided = decided && (q < inner || (q > outer && q <= 3.4e38f));
    }
    sure[i] = decided ? 1.0f : 0.0f;
    cover[i] = taps > 1 ? ScreenMaskMeanCover(c) : c[0];
  }
#endif
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.maskAlpha = fullAlpha;
    if (sure[i] != 0.0f) {
      p.screenMaskCover = cover[i];
      if (ctx.screenMaskMode == 1) p.maskAlpha = ScreenMaskAlpha(p.screenMaskCover, fullAlpha);
    } else {
      for (int32_t t = 0; t < taps; ++t) {
        ua[size_t(edges) * size_t(taps) + size_t(t)] = tu[t][i];
        ub[size_t(edges) * size_t(taps) + size_t(t)] = tv[t][i];
      }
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
