// The tube physics before the dynamic gamma over the pixels of a span: each
// control runs over all the span's pixels before the next starts (a pixel's
// controls only read its own state and the source), the blurs' source reads
// listed for the whole span and read together through the span's view (else
// one position at a time), the grid bias drift's sines taken once while the
// pixels share the time. Every pixel ends exactly as
// ApplyTubePhysicsBeforeGamma<K> leaves it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/TubePhysicsControls.h"

namespace kova {

namespace tube_physics_span_detail {

// Four reads of every pixel of the span at most.
template <typename K>
using CrossReads = SpanSourceReads<typename K::Depth, size_t(kPixelSpanWidth) * 4>;

// The four reads of CrossSum around pixel s at offset o.
template <typename K>
inline void AddCrossReads(CrossReads<K>& reads, const PixelState& s, float o) {
  reads.Add(s.fx - o, s.fy);
  reads.Add(s.fx + o, s.fy);
  reads.Add(s.fx, s.fy - o);
  reads.Add(s.fx, s.fy + o);
}

// CrossSum of pixel s from its four reads from index first on.
template <typename K>
inline WorkPixel CrossSumFrom(const CrossReads<K>& reads, const PixelState& s, size_t first) {
  return tube_physics_detail::CrossSumOf(reads.Signal(s, first), reads.Signal(s, first + 1),
                                         reads.Signal(s, first + 2), reads.Signal(s, first + 3));
}

}  // namespace tube_physics_span_detail

template <typename K>
inline void TubePhysicsBeforeGammaOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                           const TubePhysicsOptions& o = {}) {
  const SamplerView* view = SpanSourceView<typename K::Depth>(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) ApplyTubePhysicsBeforeGamma<K>(ctx, s[i], o);
    return;
  }
  using Reads = tube_physics_span_detail::CrossReads<K>;
  const float fb = float(ctx.focusBreathing), vb = float(ctx.vertBandwidth), gd = float(ctx.gridBiasDrift);
  const float bd = float(ctx.beamDiffraction), pu = float(ctx.phosphorUnevenness), ta = float(ctx.tubeAging);
  int32_t acting[kPixelSpanWidth];
  if (fb > 0.001f) {
    Reads reads;
    float radius[kPixelSpanWidth];
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
      radius[i] = FocusBreathingRadius(s[i], fb, o);
      if (!FocusBreathingActs(radius[i])) continue;
      tube_physics_span_detail::AddCrossReads<K>(reads, s[i], radius[i]);
      acting[count++] = i;
    }
    reads.ReadAll(*view);
    for (int32_t c = 0; c < count; ++c) {
      const int32_t i = acting[c];
      FocusBreathingMix(s[i], radius[i], tube_physics_span_detail::CrossSumFrom<K>(reads, s[i], size_t(c) * 4));
    }
  }
  if (vb > 0.001f) {
    Reads reads;
    const float off = VerticalBandwidthOffset(vb);
    for (int32_t i = 0; i < n; ++i) {
      reads.Add(s[i].fx, s[i].fy - off);
      reads.Add(s[i].fx, s[i].fy + off);
    }
    reads.ReadAll(*view);
    for (int32_t i = 0; i < n; ++i)
      VerticalBandwidthMix(s[i], vb, reads.Signal(s[i], size_t(i) * 2), reads.Signal(s[i], size_t(i) * 2 + 1));
  }
  if (gd > 0.001f) {
    LineSpanMemo<1, float> wander;
    for (int32_t i = 0; i < n; ++i)
      ApplyGridBiasDriftWith(s[i], gd, wander.Get({InputBits(s[i].t)}, [&] { return GridBiasWander(s[i].t); }), o);
  }
  if (bd > 0.001f) {
    Reads reads;
    const float off = BeamDiffractionOffset(bd);
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (!BeamDiffractionActs(s[i])) continue;
      tube_physics_span_detail::AddCrossReads<K>(reads, s[i], off);
      acting[count++] = i;
    }
    reads.ReadAll(*view);
    for (int32_t c = 0; c < count; ++c) {
      const int32_t i = acting[c];
      BeamDiffractionMix(s[i], bd, tube_physics_span_detail::CrossSumFrom<K>(reads, s[i], size_t(c) * 4));
    }
  }
  if (pu > 0.001f)
    for (int32_t i = 0; i < n; ++i) ApplyPhosphorUnevenness(s[i], pu);
  if (ta > 0.001f)
    for (int32_t i = 0; i < n; ++i) ApplyTubeAging(s[i], ta, o);
}

}  // namespace kova
