/*
 * Runs the line jitter formulas over a span's arrays a vector at a time, in two passes that share
 * one LineJitterSpanValues. The slots pass turns fy and tBase into jf, kf, sb and st; the caller
 * then fills h00 to h11 and glitch, and the moves pass combines these with sb and st to rewrite
 * fx. The vector bodies are compiled once per target, and the entry points pick one at run time.
 */
#include "engine/lanes/LineJitterLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/LineJitterLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/LineJitterForm-inl.h"

void LineJitterSlotsVectors(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  // The last pass handles a full vector even when n ends inside it: with n = 3 and 4 lanes,
  // element 3 is read and written too.
  for (size_t p = 0; p < n; p += N) {
    SpanLanes jf, kf, sb, st;
    HWY_NAMESPACE::LineJitterSlotsOf<SpanLaneOps>(k, LoadSpanLanes(v.fy + p), LoadSpanLanes(v.tBase + p), jf, kf, sb,
                                                       st);
    hn::Store(jf.v, df, v.jf + p);
    hn::Store(kf.v, df, v.kf + p);
    hn::Store(sb.v, df, v.sb + p);
    hn::Store(st.v, df, v.st + p);
  }
}

void LineJitterMovesVectors(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);
  for (size_t p = 0; p < n; p += N) {
    // fx is both input and result, so a second call on the same values would move the pixels
    // again.
    const SpanLanes fx = HWY_NAMESPACE::LineJitterMoveOf<SpanLaneOps>(
        k, LoadSpanLanes(v.h00 + p), LoadSpanLanes(v.h10 + p), LoadSpanLanes(v.h01 + p), LoadSpanLanes(v.h11 + p),
        LoadSpanLanes(v.glitch + p), LoadSpanLanes(v.sb + p), LoadSpanLanes(v.st + p), LoadSpanLanes(v.fy + p),
        LoadSpanLanes(v.gL + p), LoadSpanLanes(v.wireSeverity + p), LoadSpanLanes(v.fx + p));
    hn::Store(fx.v, df, v.fx + p);
  }
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(LineJitterSlotsVectors);
HWY_EXPORT(LineJitterMovesVectors);

void LineJitterSlotsInLanes(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  HWY_DYNAMIC_DISPATCH(LineJitterSlotsVectors)(k, v, n);
}
void LineJitterMovesInLanes(const LineJitterTerms& k, LineJitterSpanValues& v, size_t n) {
  HWY_DYNAMIC_DISPATCH(LineJitterMovesVectors)(k, v, n);
}

}  // namespace kova
#endif  // HWY_ONCE
