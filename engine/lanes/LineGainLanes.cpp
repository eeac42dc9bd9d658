/*
 * Works on a span's line gain and colour held as separate arrays in LineGainSpanFields, a vector
 * of pixels at a time. LoadLineColour comes first, the Lanes functions then change R, G, B or
 * lineGain in those arrays, and StoreLineColour gives the four values back to the pixel states.
 * Each step reads what the steps before it left, so their order affects the result. The Lanes
 * functions only dispatch to the Vectors function built for the running processor.
 */
#include "engine/lanes/LineGainLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/WireNoise.h"

#undef HWY_TARGET_INCLUDE
// Must name this very file: foreach_target.h includes it again for each further vector target,
// while the part under HWY_ONCE is compiled a single time.
#define HWY_TARGET_INCLUDE "engine/lanes/LineGainLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/SeededHashLanes-inl.h"
#include "engine/lanes/VectorMath-inl.h"

// From here to HWY_AFTER_NAMESPACE functions are compiled for the current target's instructions,
// which is why the formula header is included after this line.
HWY_BEFORE_NAMESPACE();
#include "engine/stages/LineGainForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using LineTag = hn::ScalableTag<float>;
using LineIntTag = hn::RebindToSigned<LineTag>;
// The loops load and store whole vectors, so entries beyond n are touched too: with n = 5 and 4
// lanes, the second vector covers entries 4 to 7.
static_assert(HWY_MAX_BYTES / sizeof(float) <= size_t(kLineGainLaneArray) && kPixelSpanWidth <= kLineGainLaneArray,
              "a span's fields fill whole vectors");

#include "engine/lanes/LaneTypes-inl.h"
#include "engine/stages/WireNoiseForm-inl.h"

// The vector lane of the line gain formulas, with the 8-bit kernel's seeded hash.
struct LineGainVectorLane : VectorLane<LineTag> {
  // The formulas reach the hash as L::H. All three inputs are vectors here, so a value common to
  // the span, such as the time, has to be set in every lane first.
  static HWY_INLINE V H(const KOVARenderContext& ctx, I a, I b, I c) {
    return hash_lanes::SeededHash(LineIntTag(), ctx.wireSeed, a, b, c);
  }
};

// draw(i, R, G, B) for each vector of the first n pixels (i: its first pixel;
// R, G, B: their colour, read and written).
template <class Draw>
HWY_INLINE void OverLineColour(LineGainSpanFields& f, int32_t n, Draw draw) {
  // The colour is stored back after every draw, also when draw returns early, which then leaves
  // the vector as it was.
  OverColourArrays<LineGainVectorLane::V>(LineTag(), f.R, f.G, f.B, n, draw);
}

// The picture-level sag's lineGain of the vector at pixel i (wire severity ws).
HWY_INLINE LineGainVectorLane::V SagGainAt(const KOVARenderContext& ctx, const LineGainSpanFields& f, size_t i,
                                           LineGainVectorLane::V ws, LineGainVectorLane::V R, LineGainVectorLane::V G,
                                           LineGainVectorLane::V B) {
  using L = LineGainVectorLane;
  const LineTag df;
  // The gain is returned and not stored, so a caller can multiply more factors into it before a
  // single store.
  const L::V wave = PictureLevelSagWaveOf<L>(hn::Load(df, f.tubeY + i), hn::Load(df, f.tBase + i));
  return PictureLevelSagOf<L>(ctx, wave, ws, R, G, B, hn::Load(df, f.lineGain + i));
}

void PictureLevelSagVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  const LineTag df;
  // SagGainAt takes the colour by value, so R, G and B go back unchanged and only lineGain is
  // updated.
  OverLineColour(f, n, [&](size_t i, LineGainVectorLane::V& R, LineGainVectorLane::V& G, LineGainVectorLane::V& B) {
    hn::Store(SagGainAt(ctx, f, i, hn::Load(df, f.ws + i), R, G, B), df, f.lineGain + i);
  });
}

void LineNoiseSagBlankingVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  using L = LineGainVectorLane;
  const LineTag df;
  const LineIntTag di;
  const float hb = float(ctx.hBlankPercent) / 100.0f;
  // f.vertical is read only when this is true, so its entries matter only with vBlankLines above
  // 0.
  const bool vertical = ctx.vBlankLines > 0;
  OverLineColour(f, n, [&](size_t i, L::V& R, L::V& G, L::V& B) {
    const L::V ws = hn::Load(df, f.ws + i);
    const L::I px = hn::Load(di, f.px + i);
    // Noise comes before the sag because the sag is worked out from the colour as the noise leaves
    // it.
    ChromaLumaNoiseOf<L>(ctx, ws, px, hn::Load(di, f.py + i), hn::Load(di, f.pf + i), R, G, B);
    L::V gain = SagGainAt(ctx, f, i, ws, R, G, B);
    // Blanking factors multiply the sag's gain: a gain of 0.9 with a horizontal factor of 0.5
    // becomes 0.45. With hBlankPercent at 0, hb is 0 and the step is skipped.
    if (hb > 0.0001f) gain = gain * HorizontalBlankingOf<L>(ctx, hb, px);
    if (vertical) gain = gain * hn::Load(df, f.vertical + i);
    hn::Store(gain, df, f.lineGain + i);
  });
}

void RippleAndLineGainVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  using L = LineGainVectorLane;
  const LineTag df;
  OverLineColour(f, n, [&](size_t i, L::V& R, L::V& G, L::V& B) {
    // Both waves are unset until RippleWavesOf fills them, so it has to run before
    // RippleAndLineGainOf.
    L::V faint, voltage;
    RippleWavesOf<L>(ctx, hn::Load(df, f.tubeY + i), hn::Load(df, f.time + i), faint, voltage);
    // lineGain is read here but not written. A factor multiplied into it after this call is not in
    // the colour this call produces.
    RippleAndLineGainOf<L>(ctx, faint, voltage, hn::Load(df, f.lineGain + i), R, G, B);
  });
}

void LineBarsVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n, bool ifBars, bool rfBar) {
  using L = LineGainVectorLane;
  const LineTag df;
  const float r = float(ctx.rfStrength) / 100.0f;
  // Only lineGain changes in this loop, so it does without OverLineColour and leaves the colour
  // arrays alone.
  for (size_t i = 0; i < size_t(n); i += hn::Lanes(df)) {
    const L::V t = hn::Load(df, f.t + i);
    L::V gain = hn::Load(df, f.lineGain + i);
    if (ifBars) gain = gain * IfBarsFactorOf<L>(ctx, t, hn::Load(df, f.tubeY + i));
    // fx and fy are read only for this bar. With both flags set, the two factors would multiply
    // into the same gain.
    if (rfBar) gain = gain * RfBarFactorOf<L>(ctx, r, t, hn::Load(df, f.fx + i), hn::Load(df, f.fy + i));
    hn::Store(gain, df, f.lineGain + i);
  }
}

void SecondWireNoiseVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  using L = LineGainVectorLane;
  const LineTag df;
  const LineIntTag di;
  // One time value serves the whole span; pixels differ in their hashes through column and row.
  const L::I tv = hn::Set(di, ctx.timeValue);
  // The offset columns and rows wrap as AddWireNoise's do (two's complement).
  const auto off = [&](L::I v, int32_t k) HWY_ATTR { return hn::Add(v, hn::Set(di, k)); };
  OverLineColour(f, n, [&](size_t i, L::V& R, L::V& G, L::V& B) {
    const L::V w = hn::Load(df, f.wNoise + i);
    // The comparison is strict, so a lane at exactly 0.001f, or NaN, counts as off.
    const L::M on = L::Gt(w, L::C(0.001f));
    // Skips three hashes per pixel when no lane in the vector has noise to add.
    if (hn::AllFalse(df, on)) return;
    const L::I px = hn::Load(di, f.px + i), py = hn::Load(di, f.py + i);
    // The noise works on copies, so R, G and B still hold the old colour for the Select calls
    // below.
    SpanLanes r = R, g = G, b = B;
    // Red hashes the pixel's own position, green and blue offset ones, so the channels draw on
    // different hash inputs under the same seed and time.
    WireNoiseOf<SpanLaneOps>(SpanLanes(SecondWireNoiseAmountOf<L>(w, R, G, B)), SpanLanes(L::H(ctx, px, py, tv)),
                             SpanLanes(L::H(ctx, off(px, kWireNoiseGreenX), off(py, kWireNoiseGreenY), tv)),
                             SpanLanes(L::H(ctx, off(px, kWireNoiseBlueX), off(py, kWireNoiseBlueY), tv)), r, g, b);
    // Lanes that are off get their old colour back: with wNoise of 0 and 0.5 side by side, only
    // the second pixel changes.
    R = L::Select(on, r.v, R);
    G = L::Select(on, g.v, G);
    B = L::Select(on, b.v, B);
  });
}

void RetraceLeakVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  using L = LineGainVectorLane;
  const LineTag df;
  const LineIntTag di;
  const float rate = float(ctx.retraceLeakRate) / 100.0f;
  OverLineColour(f, n, [&](size_t i, L::V& R, L::V& G, L::V& B) {
    // The time passed here is tBase, not the t that the bar factors use. lineGain plays no part in
    // this step.
    RetraceLeakOf<L>(ctx, rate, hn::Load(di, f.py + i), hn::Load(df, f.fx + i), hn::Load(df, f.fy + i),
                     hn::Load(df, f.tBase + i), hn::Load(df, f.tubeX + i), R, G, B);
  });
}

void HighlightKneeVectors(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  using L = LineGainVectorLane;
  // Needs nothing but the colour, so the pixel index is left unnamed.
  OverLineColour(f, n, [&](size_t, L::V& R, L::V& G, L::V& B) { HighlightKneeOf<L>(ctx, R, G, B); });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

void LoadLineColour(const PixelState* s, int32_t n, LineGainSpanFields& f) {
  // Fills f from the states; the vector functions read f alone and never look at the states.
  ForLineLanes(s, n, [&f](int32_t i, const PixelState& p) { LoadLineColourAt(p, i, f); });
}

void StoreLineColour(const LineGainSpanFields& f, PixelState* s, int32_t n) {
  // Stops at n, so whatever the vector loops wrote in the entries past the span is dropped.
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = f.R[i];
    s[i].G = f.G[i];
    s[i].B = f.B[i];
    s[i].lineGain = f.lineGain[i];
  }
}

// Each export builds a table of one function's per-target versions, from which
// HWY_DYNAMIC_DISPATCH chooses at run time.
HWY_EXPORT(LineNoiseSagBlankingVectors);
HWY_EXPORT(PictureLevelSagVectors);
HWY_EXPORT(RippleAndLineGainVectors);
HWY_EXPORT(LineBarsVectors);
HWY_EXPORT(SecondWireNoiseVectors);
HWY_EXPORT(RetraceLeakVectors);
HWY_EXPORT(HighlightKneeVectors);

void LineNoiseSagBlankingLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(LineNoiseSagBlankingVectors)(ctx, f, n);
}

void PictureLevelSagLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(PictureLevelSagVectors)(ctx, f, n);
}

void RippleAndLineGainLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(RippleAndLineGainVectors)(ctx, f, n);
}
void IfBarsLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  // Shares LineBarsVectors with RfBarLanes, one flag each. As both only multiply lineGain, calling
  // one after the other accumulates both factors.
  HWY_DYNAMIC_DISPATCH(LineBarsVectors)(ctx, f, n, true, false);
}
void RfBarLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(LineBarsVectors)(ctx, f, n, false, true);
}
void SecondWireNoiseLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(SecondWireNoiseVectors)(ctx, f, n);
}
void RetraceLeakLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(RetraceLeakVectors)(ctx, f, n);
}
void HighlightKneeLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n) {
  HWY_DYNAMIC_DISPATCH(HighlightKneeVectors)(ctx, f, n);
}

}  // namespace kova
#endif  // HWY_ONCE
