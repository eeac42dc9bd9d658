// The tube-physics controls before the dynamic gamma over the pixels of a span:
// each control runs over all the span's pixels before the next starts (a
// pixel's controls only read its own state and the source), the reads of the
// focus breathing, the vertical bandwidth and the beam diffraction listed for
// every pixel that reads and read together, the grid bias drift's factor taken
// once while t keeps its bits. Every pixel ends exactly as
// ApplyTubePhysicsBeforeGamma leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanTapReads.h"
#include "engine/stages/TubePhysicsControls.h"

namespace kova {

namespace tube_physics_span_detail {

// The pixels s[which[j]], j < m, gain their four neighbours' channel sums at
// reach[j] (CrossSum's taps and order) through mix(j, sums): each pixel's sums
// are added up tap by tap as the taps arrive (l + r, then + u, then + d), and
// mixed in once its last tap is in.
template <typename K, typename Mix>
inline void CrossSumsOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n, const int32_t* which,
                              int32_t m, const float* reach, Mix mix) {
  WorkPixel sums{};
  ReadSpanTaps<K, 4>(
      ctx, s, n, which, m, SpanTapKind::kSignal,
      [&](int32_t j, size_t k, float& x, float& y) { tube_physics_detail::CrossTapAt(s[which[j]], reach[j], k, x, y); },
      [&](int32_t j, size_t k, const WorkPixel& v) {
        if (k == 0) {
          sums = WorkPixel{0.0f, v.r, v.g, v.b};
          return;
        }
        sums.r += v.r;
        sums.g += v.g;
        sums.b += v.b;
        if (k == 3) mix(j, sums);
      });
}

}  // namespace tube_physics_span_detail

template <typename K>
inline void TubePhysicsBeforeGammaOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                           const TubePhysicsOptions& o = {}) {
  if (n <= 0) return;
  const float fb = float(ctx.focusBreathing), vb = float(ctx.vertBandwidth), gd = float(ctx.gridBiasDrift);
  const float bd = float(ctx.beamDiffraction), pu = float(ctx.phosphorUnevenness), ta = float(ctx.tubeAging);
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
    tube_physics_span_detail::CrossSumsOverSpan<K>(ctx, s, n, which, m, at, [&](int32_t j, const WorkPixel& sums) {
      MixFocusBreathing(s[which[j]], at[j], sums);
    });
  }
  if (vb > 0.001f) {
    const float reach = VerticalBandwidthReach(vb), k = VerticalBandwidthWeight(vb);
    WorkPixel up{};
    ReadSpanTaps<K, 2>(
        ctx, s, n, nullptr, n, SpanTapKind::kSignal,
        [&](int32_t j, size_t t, float& x, float& y) {
          x = s[j].fx;
          y = t == 0 ? s[j].fy - reach : s[j].fy + reach;
        },
        [&](int32_t j, size_t t, const WorkPixel& v) {
          if (t == 0)
            up = v;
          else
            MixVerticalBandwidth(s[j], k, up, v);
        });
  }
  if (gd > 0.001f) {
    LineSpanMemo<1, float> factor;
    for (int32_t p = 0; p < n; ++p)
      ScaleByGridBiasDrift(s[p], factor.Get({InputBits(s[p].t)}, [&] { return GridBiasDriftFactor(s[p].t, gd, o); }));
  }
  if (bd > 0.001f) {
    int32_t m = 0;
    const float reach = BeamDiffractionReach(bd);
    for (int32_t p = 0; p < n; ++p) {
      const float l = BeamDiffractionLuma(s[p]);
      if (!BeamDiffractionGathers(l)) continue;
      which[m] = p;
      at[m++] = l;
    }
    float reaches[kPixelSpanWidth];
    for (int32_t j = 0; j < m; ++j) reaches[j] = reach;
    tube_physics_span_detail::CrossSumsOverSpan<K>(ctx, s, n, which, m, reaches, [&](int32_t j, const WorkPixel& sums) {
      MixBeamDiffraction(s[which[j]], bd, at[j], sums);
    });
  }
  if (pu > 0.001f)
    for (int32_t p = 0; p < n; ++p) ApplyPhosphorUnevenness(s[p], pu);
  if (ta > 0.001f)
    for (int32_t p = 0; p < n; ++p) ApplyTubeAging(s[p], ta, o);
}

}  // namespace kova
