/*
 * Runs the signal loss arithmetic on prepared per-pixel arrays, a vector at a time, and leaves the
 * result in the arrays the colour came from. Each vector is split into a luma y and a chroma pair
 * i, q, which the steps change in turn before they are joined back into red, green and blue. The
 * entry point picks the widest build of the loop that the processor supports.
 */
#include "engine/lanes/SignalLossLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"

#undef HWY_TARGET_INCLUDE
// Highway includes the file named here again for each vector target, so this path must stay this
// file's own.
#define HWY_TARGET_INCLUDE "engine/lanes/SignalLossLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/lanes/LaneTypes-inl.h"
#include "engine/lanes/SeededHashSpanLane-inl.h"
}  // namespace HWY_NAMESPACE
}  // namespace kova
#include "engine/stages/SignalLossForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {

void SignalLossVectors(const KOVARenderContext& ctx, SignalLossSpanLanes& v, int32_t m, bool edge) {
  using L = SeededHashSpanLane;
  using V = L::V;
  const SpanLaneTag df;
  const L::DI di;
  const size_t N = hn::Lanes(df);
  // The last vector's lanes past m repeat pixel m - 1.
  const size_t end = (size_t(m) + N - 1) / N * N;
  // With m = 5 and 8 lanes, end is 8 and entries 5 to 7 copy entry 4, so no lane computes on unset
  // values.
  for (size_t j = size_t(m); j < end; ++j) {
    const size_t k = size_t(m) - 1;
    for (float* f : {v.R, v.G, v.B, v.a, v.cp, v.sp, v.flicker, v.loss, v.chromaLoss, v.cg, v.yg, v.snowOn, v.flakes,
                     v.m, v.wNoise})
      f[j] = f[k];
    // Without edge these three arrays may be unset, so they are neither copied here nor loaded
    // below.
    if (edge)
      for (float* f : {v.wave, v.rightY, v.leftY}) f[j] = f[k];
    for (int32_t* n : {v.x, v.y, v.flakeSeed, v.grainSeed}) n[j] = n[k];
  }
  auto at = [&](const float* f, size_t j) { return LoadSpanLanes(f + j); };
  for (size_t j = 0; j < end; j += N) {
    const V R = at(v.R, j), G = at(v.G, j), B = at(v.B, j), loss = at(v.loss, j);
    V i, q;
    SignalLossChromaOf<L>(R, G, B, at(v.a, j), at(v.cp, j), at(v.sp, j), 1.0f, i, q);
    V y = SignalLossFlickerOf<L>(R, G, B, at(v.flicker, j));
    // Runs before the dropout and the snow, so it works from the luma that only the flicker has
    // touched.
    if (edge)
      SignalLossEdgeCrossColourOf<L>(y, at(v.rightY, j), at(v.leftY, j), loss, at(v.chromaLoss, j), at(v.wave, j),
                                     i, q);
    SignalLossDropoutGainsOf<L>(at(v.cg, j), at(v.yg, j), y, i, q);
    // The snow comes after the dropout's gains, so they do not scale it. The 1 or 0 floats become
    // lane masks by the test against zero.
    SignalLossSnowOf<L>(ctx, L::Gt(at(v.snowOn, j), L::C(0.0f)), L::Gt(at(v.flakes, j), L::C(0.0f)), at(v.m, j),
                        at(v.wNoise, j), hn::Load(di, v.x + j), hn::Load(di, v.y + j), hn::Load(di, v.flakeSeed + j),
                        hn::Load(di, v.grainSeed + j), y);
    V r, g, b;
    SignalLossBackOf<L>(loss, y, i, q, r, g, b);
    hn::Store(r.v, df, v.R + j);
    hn::Store(g.v, df, v.G + j);
    hn::Store(b.v, df, v.B + j);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SignalLossVectors);

void SignalLoss8Lanes(const KOVARenderContext& ctx, SignalLossSpanLanes& v, int32_t m, bool edge) {
  // A negative m would become huge as size_t: with 8 lanes, -8 gives an end near 2^64 and the main
  // loop would run off the arrays.
  if (m <= 0) return;
  HWY_DYNAMIC_DISPATCH(SignalLossVectors)(ctx, v, m, edge);
}

}  // namespace kova
#endif  // HWY_ONCE
