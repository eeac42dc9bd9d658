// The tube-physics controls before the dynamic gamma over the pixels of a span:
// each control runs over all the span's pixels before the next starts (a
// pixel's controls only read its own state and the source), the grid bias
// drift sharing a pass with the beam diffraction's luma and the phosphor
// unevenness with the tube aging; the reads of the focus breathing, the
// vertical bandwidth and the beam diffraction listed for every pixel that
// reads (tap by tap in blocks) and read together with the span's one view
// check, the grid bias drift's factor taken once while t keeps its bits.
// Every pixel ends exactly as ApplyTubePhysicsBeforeGamma leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/kernels/SpanTapBlocks.h"
#include "engine/stages/TubePhysicsControls.h"

namespace kova {

namespace tube_physics_span_detail {

// The pixels s[which[j]], j < m, gain their four neighbours' channel sums at
// reach[j] (CrossSum's taps and order: l + r + u + d) through mix(j, sums).
template <typename K, typename Mix>
inline void CrossSumsOverSpan(const KOVARenderContext& ctx, const SamplerView* view, PixelState* s,
                              const int32_t* which, int32_t m, const float* reach, Mix mix) {
  if (m <= 0) return;
  SpanTapBlocks t;
  const size_t stride = size_t(m);
  for (int32_t j = 0; j < m; ++j)
    for (size_t k = 0; k < 4; ++k) {
      const size_t at = k * stride + size_t(j);
      tube_physics_detail::CrossTapAt(s[which[j]], reach[j], k, t.x[at], t.y[at]);
    }
  ReadSpanTapBlocks<K>(ctx, view, s, which, m, 4, t);
  const float *r = t.r, *g = t.g, *b = t.b;
  for (int32_t j = 0; j < m; ++j) {
    const size_t l = size_t(j), rt = stride + l, u = 2 * stride + l, d = 3 * stride + l;
    mix(j, WorkPixel{0.0f, r[l] + r[rt] + r[u] + r[d], g[l] + g[rt] + g[u] + g[d], b[l] + b[rt] + b[u] + b[d]});
  }
}

}  // namespace tube_physics_span_detail

template <typename K>
inline void TubePhysicsBeforeGammaOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                           const TubePhysicsOptions& o = {}) {
  if (n <= 0) return;
  const float fb = float(ctx.focusBreathing), vb = float(ctx.vertBandwidth), gd = float(ctx.gridBiasDrift);
  const float bd = float(ctx.beamDiffraction), pu = float(ctx.phosphorUnevenness), ta = float(ctx.tubeAging);
  // The controls move no position: the span's view holds for all of them.
  const SamplerView* view =
      fb > 0.001f || vb > 0.001f || bd > 0.001f ? SpanSourceView<typename K::Depth>(ctx, s, n) : nullptr;
  int32_t which[kPixelSpanWidth];
  float at[kPixelSpanWidth];
  if (fb > 0.001f) {
    int32_t m = 0;
    for (int32_t p = 0; p < n; ++p) {
      const float r = FocusBreathingRadius(s[p], fb, o);
      if (!FocusBreathingBlurs(r)) continue;
      which[m] = p;
      at[m++] = r;
    }
    tube_physics_span_detail::CrossSumsOverSpan<K>(ctx, view, s, which, m, at, [&](int32_t j, const WorkPixel& sums) {
      MixFocusBreathing(s[which[j]], at[j], sums);
    });
  }
  if (vb > 0.001f) {
    const float reach = VerticalBandwidthReach(vb), k = VerticalBandwidthWeight(vb);
    SpanTapBlocks t;
    const size_t stride = size_t(n);
    for (int32_t j = 0; j < n; ++j) {
      t.x[j] = t.x[stride + size_t(j)] = s[j].fx;
      t.y[j] = s[j].fy - reach;
      t.y[stride + size_t(j)] = s[j].fy + reach;
    }
    ReadSpanTapBlocks<K>(ctx, view, s, nullptr, n, 2, t);
    for (int32_t j = 0; j < n; ++j) {
      const size_t u = size_t(j), d = stride + u;
      MixVerticalBandwidth(s[j], k, SpanTapBlockAt(t, u), SpanTapBlockAt(t, d));
    }
  }
  // The grid bias drift and the beam diffraction's luma in one pass (a
  // pixel's drift, then its luma).
  const bool drift = gd > 0.001f, diffraction = bd > 0.001f;
  int32_t m = 0;
  if (drift || diffraction) {
    LineSpanMemo<1, float> factor;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      if (drift)
        ScaleByGridBiasDrift(q, factor.Get({InputBits(q.t)}, [&] { return GridBiasDriftFactor(q.t, gd, o); }));
      if (!diffraction) continue;
      const float l = BeamDiffractionLuma(q);
      if (!BeamDiffractionGathers(l)) continue;
      which[m] = p;
      at[m++] = l;
    }
  }
  if (diffraction) {
    const float reach = BeamDiffractionReach(bd);
    float reaches[kPixelSpanWidth];
    for (int32_t j = 0; j < m; ++j) reaches[j] = reach;
    tube_physics_span_detail::CrossSumsOverSpan<K>(ctx, view, s, which, m, reaches,
                                                   [&](int32_t j, const WorkPixel& sums) {
                                                     MixBeamDiffraction(s[which[j]], bd, at[j], sums);
                                                   });
  }
  // The phosphor unevenness and the tube aging in one pass.
  const bool uneven = pu > 0.001f, aging = ta > 0.001f;
  if (uneven && aging) {
    for (int32_t p = 0; p < n; ++p) {
      ApplyPhosphorUnevenness(s[p], pu);
      ApplyTubeAging(s[p], ta, o);
    }
  } else if (uneven) {
    for (int32_t p = 0; p < n; ++p) ApplyPhosphorUnevenness(s[p], pu);
  } else if (aging) {
    for (int32_t p = 0; p < n; ++p) ApplyTubeAging(s[p], ta, o);
  }
}

}  // namespace kova
