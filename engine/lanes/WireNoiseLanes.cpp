/*
 * Adds hashed noise to the colours of a span, one vector of pixels at a time. OverSpanStateLanes
 * hands the lambda the states and their colour lanes, which it changes in place; the draws depend
 * on the pixel's position, the context's seed and its time value. The exported entry picks the
 * compiled target at run time.
 */
#include "engine/lanes/WireNoiseLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/stages/WireNoise.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/WireNoiseLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

#include "engine/lanes/SeededHashLanes-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/WireNoiseForm-inl.h"

void PictureWireNoiseVectors(const KOVARenderContext& ctx, float wn, PixelState* s, int32_t n) {
  const hn::RebindToUnsigned<SpanLaneTag> du;
  const int32_t seed = Kernel8::HashSeed(ctx);
  // Seed and time are the same for the whole span, so they are set up once outside the lambda.
  const auto tv = hn::Set(du, uint32_t(ctx.timeValue));
  OverSpanStateLanes(s, n, [&](const SpanStateLanes<SpanLaneTag>& f, SpanLanes& r, SpanLanes& g, SpanLanes& b) {
    const auto px = hn::BitCast(du, f.AtInt(offsetof(PixelState, px)));
    const auto py = hn::BitCast(du, f.AtInt(offsetof(PixelState, py)));
    // The draw at (px + dx, py + dy): the offsets added wrapping, as the one-pixel form does.
    const auto hash = [&](int32_t dx, int32_t dy) HWY_ATTR {
      // A negative offset works through the wrap: -1 becomes 0xFFFFFFFF, and 5 plus that gives 4.
      return SpanLanes(hash_lanes::SeededHash(du, seed, hn::Add(px, hn::Set(du, uint32_t(dx))),
                                              hn::Add(py, hn::Set(du, uint32_t(dy))), tv));
    };
    // The amount is worked out from the incoming colour before WireNoiseOf changes r, g and b.
    HWY_NAMESPACE::WireNoiseOf<SpanLaneOps>(HWY_NAMESPACE::PictureWireNoiseAmountOf(wn, r, g, b), hash(0, 0),
                                            hash(kWireNoiseGreenX, kWireNoiseGreenY),
                                            hash(kWireNoiseBlueX, kWireNoiseBlueY), r, g, b);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(PictureWireNoiseVectors);

void PictureWireNoise8Lanes(const KOVARenderContext& ctx, float wn, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(PictureWireNoiseVectors)(ctx, wn, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
