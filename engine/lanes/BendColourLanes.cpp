/*
 * Applies the circuit bend's colour steps to a span in vectors, changing the states' red, green
 * and blue. One pass serves both steps, and a flag leaves out either, so a caller can call twice
 * and do its own work in between. The exported function chooses the kernel for the running
 * processor.
 */
#include "engine/lanes/BendColourLanes.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/BendColourLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
// The bend's formulas over lanes (those in namespace kova are the one-float ones).
#include "engine/stages/BendColourForm-inl.h"

using BendTag = SpanLaneTag;
using BendLane = VectorLane<BendTag>;

void BendColoursOverSpanVectors(const KOVARenderContext& ctx, const BendAmounts& b, PixelState* s, int32_t n,
                                bool offsetAndTexture, bool scrambleAndClamp) {
  using V = BendLane::V;
  using Raw = hn::Vec<BendTag>;
  const hn::RebindToSigned<BendTag> di;
  OverSpanColour(BendTag(), s, n, [&](size_t, const SpanStateLanes<BendTag>& states, Raw& r, Raw& g, Raw& bl) {
    V R(r), G(g), B(bl);
    if (offsetAndTexture)
      BendOffsetAndTextureOf<BendLane>(b.dc, b.tex, V(states.At(offsetof(PixelState, fx))),
                                       V(states.At(offsetof(PixelState, fy))), R, G, B);
    // Comes second so that the closing clamp also bounds what the offset and texture added.
    if (scrambleAndClamp)
      BendScrambleAndClampOf<BendLane>(
          b.scr,
          [&] {
            // Passed as a function, so the hash is worked out only where the form calls for it. It
            // is fed the integer px and py, not the fx and fy used above.
            return V(hash_lanes::SeededHash(di, ctx.wireSeed, states.AtInt(offsetof(PixelState, px)),
                                            states.AtInt(offsetof(PixelState, py)), hn::Set(di, ctx.timeValue)));
          },
          R, G, B);
    // R, G and B are copies; without these stores the changes would never reach the states.
    r = LaneVector(R);
    g = LaneVector(G);
    bl = LaneVector(B);
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(BendColoursOverSpanVectors);

void BendColoursOverSpanLanes(const KOVARenderContext& ctx, const BendAmounts& b, PixelState* s, int32_t n,
                              bool offsetAndTexture, bool scrambleAndClamp) {
  HWY_DYNAMIC_DISPATCH(BendColoursOverSpanVectors)(ctx, b, s, n, offsetAndTexture, scrambleAndClamp);
}

}  // namespace kova
#endif  // HWY_ONCE
