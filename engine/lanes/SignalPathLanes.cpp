#include "engine/lanes/SignalPathLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/SignalPathLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/SignalPathForm-inl.h"

HWY_INLINE SpanLanes LumaAt(const float (&c)[3][kPixelSpanWidth], size_t p) {
  return L709Of(LoadSpanLanes(c[0] + p), LoadSpanLanes(c[1] + p), LoadSpanLanes(c[2] + p));
}

void SignalPathSpanVectors(SignalPathSpanValues& v, size_t n) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  using L = SpanLaneOps;
  for (size_t p = 0; p < n; p += N) {
    SpanLanes R = LoadSpanLanes(v.R + p), G = LoadSpanLanes(v.G + p), B = LoadSpanLanes(v.B + p);
    HWY_NAMESPACE::ChromaSmearOf<L>(v.smearMix, LoadSpanLanes(v.smearL[0] + p), LoadSpanLanes(v.smearL[1] + p),
                                    LoadSpanLanes(v.smearL[2] + p), LoadSpanLanes(v.smearR[0] + p),
                                    LoadSpanLanes(v.smearR[1] + p), LoadSpanLanes(v.smearR[2] + p), R, G, B);
    HWY_NAMESPACE::RingingOf<L>(v.ringStrength, LumaAt(v.ring[0], p), LumaAt(v.ring[1], p), LumaAt(v.ring[2], p),
                                LumaAt(v.ring[3], p), R, G, B);
    if (v.jitter)
      HWY_NAMESPACE::TurnChromaOf<L>(LoadSpanLanes(v.jitterCos + p), LoadSpanLanes(v.jitterSin + p), R, G, B);
    if (v.fringe) {
      const auto on = hn::Gt(LoadSpanLanes(v.fringeOn + p).v, hn::Zero(df));
      HWY_NAMESPACE::CurvatureFringeOf<L>(on, LoadSpanLanes(v.fringeA + p), LoadSpanLanes(v.fringeRed + p),
                                          LoadSpanLanes(v.fringeBlue + p), R, B);
    }
    if (v.edge)
      HWY_NAMESPACE::SourceEdgeBrightnessOf<L>(v.edgeStrength, LumaAt(v.centre, p), LumaAt(v.edgeL, p),
                                               LumaAt(v.edgeR, p), R, G, B);
    hn::Store(R.v, df, v.R + p);
    hn::Store(G.v, df, v.G + p);
    hn::Store(B.v, df, v.B + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(SignalPathSpanVectors);

void SignalPathSpanInLanes(SignalPathSpanValues& v, size_t n) { HWY_DYNAMIC_DISPATCH(SignalPathSpanVectors)(v, n); }

}  // namespace kova
#endif  // HWY_ONCE
