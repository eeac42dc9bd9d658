/*
 * Bleeds colour between each pixel and its four stored neighbours over a span of pixel states,
 * then optionally runs a second encoding on the result, a vector of pixels per step. Neighbours
 * and colour come from the states, while the comb, wave, noise and row inputs come from the
 * caller's span arrays at the same index.
 */
#include "engine/lanes/ColourBleed16Lanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/ColourBleed16Lanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/ColourEncodingLaneFormulas-inl.h"
#include "engine/stages/ColourBleed16Form-inl.h"

void ColourBleed16Vectors(const ColourBleed16Terms& t, bool encode, const SecondEncoding16Span& span, PixelState* s,
                          int32_t n) {
  using D = SpanLaneTag;
  using Lane = SpanLaneOps;
  using V = SpanLanes;
  OverSpanColour(D(), s, n, [&](size_t i, const SpanStateLanes<D>& f, hn::Vec<D>& vr, hn::Vec<D>& vg,
                                hn::Vec<D>& vb) HWY_ATTR {
    const auto sample = [&](size_t at, V c[3]) HWY_ATTR {
      c[0] = f.At(at + offsetof(WorkPixel, r));
      c[1] = f.At(at + offsetof(WorkPixel, g));
      c[2] = f.At(at + offsetof(WorkPixel, b));
    };
    V nl[3], nr[3], nu[3], nd[3];
    sample(offsetof(PixelState, nL), nl);
    sample(offsetof(PixelState, nR), nr);
    sample(offsetof(PixelState, nU), nu);
    sample(offsetof(PixelState, nD), nd);
    V r = vr, g = vg, b = vb;
    // Qualified so that the copy of the formula included into this target's namespace is taken. r,
    // g and b are changed in place and carry the bled colour into the encoding below.
    HWY_NAMESPACE::ColourBleed16Of<Lane>(t.strength, t.gain, nl, nr, nu, nd, r, g, b);
    if (encode) {
      // Filled for conn up to 2 only; above that the formula receives it unfilled and must not
      // read it.
      V comb[4][3];
      if (t.encoding.conn <= 2)
        for (size_t j = 0; j < 4; ++j)
          for (size_t c = 0; c < 3; ++c) comb[j][c] = LoadSpanLanes(span.comb[j][c] + i);
      const V rightY = L601Of(nr[0], nr[1], nr[2]), leftY = L601Of(nl[0], nl[1], nl[2]);
      // odd holds 1 or 0, so 0 < odd gives the mask of odd rows. The lambda answers zero for every
      // lane, which is why SECAM, whose flare differs by pixel, has to stay out of this path.
      HWY_NAMESPACE::SecondEncoding16Of<Lane>(
          t.encoding, comb, LoadSpanLanes(span.wave + i), rightY, leftY, LoadSpanLanes(span.rf + i),
          hn::Lt(hn::Zero(D()), LoadSpanLanes(span.odd + i).v), [](V, V) HWY_ATTR { return V(0.0f); }, r, g, b);
    }
    vr = r.v;
    vg = g.v;
    vb = b.v;
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(ColourBleed16Vectors);

void ColourBleed16Lanes(const ColourBleed16Terms& t, bool encode, const SecondEncoding16Span& span, PixelState* s,
                        int32_t n) {
  HWY_DYNAMIC_DISPATCH(ColourBleed16Vectors)(t, encode, span, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
