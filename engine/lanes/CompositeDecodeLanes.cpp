/*
 * Does the arithmetic of a composite colour decode over a span, a vector of pixels at a time.
 * Pixel states give positions and carrier phases, positions give the sampling points of the taps,
 * and the colours read there are decoded to RGB with the phases. The entry points share no state
 * and do not call one another: data passes between them in the caller's arrays, and reading the
 * image at the tap positions is left to the caller. One omega serves a whole span, which suits
 * spans that pass the one-carrier test.
 */
#include "engine/lanes/CompositeDecodeLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/CompositeDecode.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/CompositeDecodeLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"
#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

// The lane type of the formulas: SpanLanes, a vector of at most a span's width of floats.
#include "engine/lanes/LaneTypes-inl.h"

// The written-once formulas, compiled here for this target (the copies in
// namespace kova are the scalar ones).
#include "engine/base/YiqLaneFormulas-inl.h"
#include "engine/stages/CompositeDecodeLaneFormulas-inl.h"

void DecodeCompositeSpanVectors(const CompositeSpanTaps& t, size_t n, float* outR, float* outG, float* outB) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);  // a power of two up to kPixelSpanWidth: it divides the arrays' length
  // Whole vectors are read even at the end: with n 10 and 4 lanes the last step covers entries 8
  // to 11, so the inputs must be readable that far.
  for (size_t p = 0; p < n; p += N) {
    SpanLanes y0, i0, q0;
    ToYIQOf(SpanLanes(hn::LoadU(df, t.r0 + p)), SpanLanes(hn::LoadU(df, t.g0 + p)),
            SpanLanes(hn::LoadU(df, t.b0 + p)), y0, i0, q0);
    hn::Vec<SpanLaneTag> sinC, cosC;
    // One sine and cosine per pixel serve all its taps. SinCos gives the sine first, while the
    // detector below takes the cosine first.
    vmath::SinCos(df, hn::LoadU(df, t.phase + p), sinC, cosC);
    SpanLanes r, g, b;
    // Each tap's YIQ worked out as the detector takes it: no rows of them.
    DecodeCompositeTapsOf<SpanLanes>(
        [&](int32_t j, SpanLanes& y, SpanLanes& i, SpanLanes& q) HWY_ATTR {
          ToYIQOf(SpanLanes(hn::LoadU(df, t.r[j] + p)), SpanLanes(hn::LoadU(df, t.g[j] + p)),
                  SpanLanes(hn::LoadU(df, t.b[j] + p)), y, i, q);
        },
        t.weight, SpanLanes(cosC), SpanLanes(sinC), y0, i0, q0, r, g, b);
    hn::StoreU(r.v, df, outR + p);
    hn::StoreU(g.v, df, outG + p);
    hn::StoreU(b.v, df, outB + p);
  }
}

// xs and ys take kCompositeTaps rows of n values with no gaps, the unshifted centre first. No
// later row overwrites the tail of the last one, so both need room for up to one vector less one
// float beyond it. x and y must be vector-aligned and readable up to n rounded up to whole
// vectors.
void CompositeTapPositionsVectors(const float* x, const float* y, size_t n, const float (&offset)[kCompositeTaps],
                                  float* xs, float* ys) {
  const SpanLaneTag df;
  const size_t N = hn::Lanes(df);
  // Row by row in order: a row's last vector runs into the next row, which
  // then writes over it.
  size_t row = 0;
  for (size_t p = 0; p < n; p += N) {
    hn::StoreU(hn::Load(df, x + p), df, xs + p);
    hn::StoreU(hn::Load(df, y + p), df, ys + p);
  }
  for (int32_t j = 0; j < kCompositeTaps; ++j) {
    // The centre already has row 0, so taps before it land one row later and taps after it keep
    // their index: were the centre tap 4, tap 3 would fill row 4 and tap 5 row 5.
    if (j == kCompositeCentreTap) continue;
    row += n;
    const hn::Vec<SpanLaneTag> o = hn::Set(df, offset[j]);
    for (size_t p = 0; p < n; p += N) {
      hn::StoreU(hn::Add(hn::Load(df, x + p), o), df, xs + row + p);
      hn::StoreU(hn::Load(df, y + p), df, ys + row + p);
    }
  }
}

bool CompositeSpanOneCarrierVectors(const PixelState* s, int32_t n) {
  const SpanLaneTag df;
  const hn::Vec<SpanLaneTag> pal = hn::Set(df, 50.0f);
  // all starts true and any starts false in every lane, the neutral values for the And and Or
  // below.
  auto all = hn::Eq(pal, pal), any = hn::Lt(pal, pal);
  for (size_t p = 0; p < size_t(n); p += hn::Lanes(df)) {
    const SpanStateLanes<SpanLaneTag> st(s, n, p);
    const auto m = hn::Eq(st.At(offsetof(PixelState, fieldRate)), pal);
    all = hn::And(all, m);
    any = hn::Or(any, m);
  }
  // True when every rate is 50 or none is: 50, 50, 60 fails, while two different rates other than
  // 50 pass. Lanes past n count as well, so the loader has to fill them with a rate that agrees
  // with a pixel of the span.
  return hn::AllTrue(df, all) || hn::AllFalse(df, any);
}

void CompositeSpanPositionsVectors(const PixelState* s, int32_t n, float* x, float* y) {
  const SpanLaneTag df;
  // Runs over the full span width, not just n, so that whole-vector reads of x and y past the last
  // pixel find written values.
  for (size_t p = 0; p < size_t(kPixelSpanWidth); p += hn::Lanes(df)) {
    const SpanStateLanes<SpanLaneTag> st(s, n, p);
    hn::StoreU(st.At(offsetof(PixelState, fx)), df, x + p);
    hn::StoreU(st.At(offsetof(PixelState, fy)), df, y + p);
  }
}

// Stores each pixel's carrier phase and returns whether adding centreOffset leaves every x with
// the same bits, so that x can stand for the shifted position.
bool CompositeSpanPhasesVectors(const PixelState* s, int32_t n, float omega, float centreOffset, float* phase) {
  const SpanLaneTag df;
  const hn::RebindToSigned<SpanLaneTag> di;
  const hn::Vec<SpanLaneTag> offset = hn::Set(df, centreOffset);
  auto kept = hn::Eq(hn::Zero(di), hn::Zero(di));
  for (size_t p = 0; p < size_t(n); p += hn::Lanes(df)) {
    const SpanStateLanes<SpanLaneTag> st(s, n, p);
    const hn::Vec<SpanLaneTag> x = st.At(offsetof(PixelState, fx));
    const SpanLanes line = CompositeLinePhaseOf(SpanLanes(st.At(offsetof(PixelState, t))),
                                                SpanLanes(st.AtIntAsFloat(offsetof(PixelState, py))));
    hn::StoreU(CompositePhaseAtOf(SpanLanes(x), omega, line).v, df, phase + p);
    // Compared as integers, so the test is stricter than float equality: x of -0 plus an offset of
    // 0 gives +0, which counts as changed. A large x can absorb a small offset and still count as
    // kept.
    kept = hn::And(kept, hn::Eq(hn::BitCast(di, hn::Add(x, offset)), hn::BitCast(di, x)));
  }
  return hn::AllTrue(di, kept);
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

// Each export builds the table of per-target versions that the dispatch below looks up by name, so
// a new vector function needs its own line here.
HWY_EXPORT(DecodeCompositeSpanVectors);
HWY_EXPORT(CompositeTapPositionsVectors);
HWY_EXPORT(CompositeSpanOneCarrierVectors);
HWY_EXPORT(CompositeSpanPositionsVectors);
HWY_EXPORT(CompositeSpanPhasesVectors);

bool CompositeSpanPhases(const PixelState* s, int32_t n, float omega, float centreOffset, float* phase) {
  return HWY_DYNAMIC_DISPATCH(CompositeSpanPhasesVectors)(s, n, omega, centreOffset, phase);
}

bool CompositeSpanOneCarrier(const PixelState* s, int32_t n) {
  return HWY_DYNAMIC_DISPATCH(CompositeSpanOneCarrierVectors)(s, n);
}

void CompositeSpanPositions(const PixelState* s, int32_t n, float* x, float* y) {
  HWY_DYNAMIC_DISPATCH(CompositeSpanPositionsVectors)(s, n, x, y);
}

void CompositeTapPositions(const float* x, const float* y, size_t n, const float (&offset)[kCompositeTaps],
                           float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(CompositeTapPositionsVectors)(x, y, n, offset, xs, ys);
}

// r, g and b receive whole vectors, so they need the same room past n as the inputs.
void DecodeCompositeSpan(const CompositeSpanTaps& taps, size_t n, float* r, float* g, float* b) {
  HWY_DYNAMIC_DISPATCH(DecodeCompositeSpanVectors)(taps, n, r, g, b);
}

}  // namespace kova
#endif  // HWY_ONCE
