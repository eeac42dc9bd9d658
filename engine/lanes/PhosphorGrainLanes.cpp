/*
 * Draws the phosphor grain over a span, a vector of pixels at a time. PhosphorGrain8Lanes hands
 * the span to the build of PhosphorGrainVectors that suits the processor. That takes the frame's
 * terms once, then gives PhosphorGrainOf each vector's stripe cosine, row parity and three hash
 * draws, and the colour is changed in place.
 */
#include "engine/lanes/PhosphorGrainLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/FrameConstants.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/PhosphorGrain.h"

#undef HWY_TARGET_INCLUDE
// foreach_target.h includes the file named here once per vector target, so the path must stay this
// file's own; the #undef lets each of those passes define it again.
#define HWY_TARGET_INCLUDE "engine/lanes/PhosphorGrainLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

#include "engine/lanes/SeededHashLanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/PhosphorGrainForm-inl.h"

void PhosphorGrainVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, const PhosphorGrainTaps& taps) {
  const SpanLaneTag df;
  const hn::RebindToUnsigned<SpanLaneTag> du;
  const hn::RebindToSigned<SpanLaneTag> di;
  const float a = StripeTiltRadians(ctx.glassTilt);
  const float ts = TiltSine(ctx.preparedConstants, a), tc = TiltCosine(ctx.preparedConstants, a);
  // The strength as a share: a phosphor of 50 gives p = 0.5.
  const float pitch = PhosphorGrainPitch(ctx), p = float(ctx.phosphor) / 100.0f;
  const int32_t seed = Kernel8::HashSeed(ctx);
  // The place, row and field of each pixel and the colour gathered from the
  // states a vector at a time, the colour given back once.
  OverSpanStateLanes(s, n, [&](const SpanStateLanes<SpanLaneTag>& f, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    const SpanLanes phase = HWY_NAMESPACE::PhosphorGrainStripePhaseOf(
        ts, tc, pitch, SpanLanes(f.At(offsetof(PixelState, fx))), SpanLanes(f.At(offsetof(PixelState, fy))));
    const auto px = hn::BitCast(du, f.AtInt(offsetof(PixelState, px)));
    const auto py = hn::BitCast(du, f.AtInt(offsetof(PixelState, py)));
    const auto pf = hn::BitCast(du, f.AtInt(offsetof(PixelState, pf)));
    // The hash at (px + dx, py + dy): the offsets added wrapping, as the one-pixel form does.
    const auto hash = [&](int32_t dx, int32_t dy) HWY_ATTR {
      // A negative offset works through the unsigned wrap: dx = -1 becomes 4294967295, and px = 10
      // plus that is 9.
      return SpanLanes(hash_lanes::SeededHash(du, seed, hn::Add(px, hn::Set(du, uint32_t(dx))),
                                              hn::Add(py, hn::Set(du, uint32_t(dy))), pf));
    };
    // The lowest bit tells odd rows, negative ones too (-3 & 1 is 1). The mask comes from integer
    // lanes and is rebound to select among float lanes.
    const auto odd = hn::RebindMask(df, hn::Ne(hn::And(hn::BitCast(di, py), hn::Set(di, 1)), hn::Zero(di)));
    HWY_NAMESPACE::PhosphorGrainOf<SpanLaneOps>(p, odd, SpanLanes(vmath::Cos(df, phase.v)), hash(0, 0),
                                                hash(taps.greenX, taps.greenY), hash(taps.blueX, taps.blueY), r,
                                                g, b);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(PhosphorGrainVectors);

void PhosphorGrain8Lanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const PhosphorGrainTaps& taps) {
  HWY_DYNAMIC_DISPATCH(PhosphorGrainVectors)(ctx, s, n, taps);
}

}  // namespace kova
#endif  // HWY_ONCE
