#include "engine/lanes/NoiseGlowLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/stages/NoiseGlow.h"

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "engine/lanes/NoiseGlowLanes.cpp"
#include "hwy/foreach_target.h"  // IWYU pragma: keep
#include "hwy/highway.h"

#include "engine/lanes/VectorMath-inl.h"

HWY_BEFORE_NAMESPACE();
#include "engine/stages/NoiseGlowForm-inl.h"
namespace kova {
namespace HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

using GlowTag = hn::ScalableTag<float>;

// The most lanes any target has, and the arrays a span's colours are written
// back from (a whole number of vectors, as a span is at most kPixelSpanWidth).
constexpr size_t kGlowLaneArray = std::max<size_t>(size_t(kPixelSpanWidth), HWY_MAX_BYTES / sizeof(float));

// The vector lane of the group's formulas: every operation lane by lane as
// the one-float lane does it.
struct GlowVectorLane {
  using V = hn::Vec<GlowTag>;
  using M = hn::Mask<GlowTag>;
  static HWY_INLINE V C(float c) { return hn::Set(GlowTag(), c); }
  static HWY_INLINE V Abs(V v) { return hn::Abs(v); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a, b); }
  static HWY_INLINE M Gt(V a, V b) { return hn::Gt(a, b); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }
};
using GlowV = GlowVectorLane::V;
using GlowLaneColour = GlowColourOf<GlowVectorLane>;

// A vector of the span's pixels from pixel i on: lanes past the span repeat
// its last pixel. Reads fields of the states and entries of per-pixel arrays.
struct GlowSpanVector {
  const PixelState* s;
  hn::Vec<hn::RebindToSigned<GlowTag>> pixel;  // the pixel of each lane

  GlowSpanVector(const PixelState* states, int32_t n, size_t i) : s(states) {
    const hn::RebindToSigned<GlowTag> di;
    pixel = hn::Min(hn::Iota(di, int32_t(i)), hn::Set(di, n - 1));
  }
  HWY_INLINE GlowV Field(size_t offset) const {
    static_assert(sizeof(PixelState) % sizeof(float) == 0, "states gathered as words");
    const hn::RebindToSigned<GlowTag> di;
    return hn::GatherIndex(GlowTag(), reinterpret_cast<const float*>(s) + offset / sizeof(float),
                           hn::Mul(pixel, hn::Set(di, int32_t(sizeof(PixelState) / sizeof(float)))));
  }
  HWY_INLINE GlowLaneColour Sample(size_t offset) const {
    return GlowLaneColour{Field(offset + offsetof(WorkPixel, r)), Field(offset + offsetof(WorkPixel, g)),
                  Field(offset + offsetof(WorkPixel, b))};
  }
  HWY_INLINE GlowLaneColour State() const {
    return GlowLaneColour{Field(offsetof(PixelState, R)), Field(offsetof(PixelState, G)), Field(offsetof(PixelState, B))};
  }
  // a[pixel × stride + first].
  HWY_INLINE GlowV Entry(const float* a, int32_t stride = 1, int32_t first = 0) const {
    const hn::RebindToSigned<GlowTag> di;
    return hn::GatherIndex(GlowTag(), a + first, hn::Mul(pixel, hn::Set(di, stride)));
  }
};

// draw(pixels, colour) on s[0 .. n − 1] a vector of pixels at a time; the
// colours written back to the states, the lanes past the span not.
template <class Draw>
HWY_INLINE void OverGlowSpan(PixelState* s, int32_t n, Draw draw) {
  const GlowTag df;
  const size_t N = hn::Lanes(df);
  HWY_ALIGN float R[kGlowLaneArray], G[kGlowLaneArray], B[kGlowLaneArray];
  for (size_t i = 0; i < size_t(n); i += N) {
    const GlowSpanVector pixels(s, n, i);
    GlowLaneColour c = pixels.State();
    draw(pixels, c);
    hn::Store(c.r, df, R + i);
    hn::Store(c.g, df, G + i);
    hn::Store(c.b, df, B + i);
  }
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = R[i];
    s[i].G = G[i];
    s[i].B = B[i];
  }
}

void ChromaCombVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* ic, const float* qc,
                       const float* sn) {
  const ChromaCombFrame f = ChromaCombFrameOf(ctx);
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowV i = ic ? p.Entry(ic) : CombIOf<GlowVectorLane>(c);
    const GlowV q = qc ? p.Entry(qc) : CombQOf<GlowVectorLane>(c);
    ChromaCombOf<GlowVectorLane>(f, c, p.Sample(offsetof(PixelState, nL)), p.Sample(offsetof(PixelState, nR)),
                                 p.Sample(offsetof(PixelState, nU)), p.Sample(offsetof(PixelState, nD)), i, q,
                                 p.Entry(sn));
  });
}

void SignalNoiseVectors(PixelState* s, int32_t n, float k, const float* h1, const float* h2, const float* h3,
                        const float* chew, const float* chewI, const float* chewQ) {
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    SignalNoiseOf<GlowVectorLane>(c, k, p.Entry(h1), p.Entry(h2), p.Entry(h3),
                                  hn::Gt(p.Entry(chew), hn::Zero(GlowTag())), p.Entry(chewI), p.Entry(chewQ),
                                  p.Field(offsetof(PixelState, noiseFlicker)),
                                  p.Field(offsetof(PixelState, rfPattern)));
  });
}

void GlowSpreadVectors(PixelState* s, int32_t n, float d, const float* r, const float* g, const float* b) {
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    GlowLaneColour t[kGlowSpreadTaps];
    for (int32_t k = 0; k < kGlowSpreadTaps; ++k)
      t[k] = GlowLaneColour{p.Entry(r, kGlowSpreadTaps, k), p.Entry(g, kGlowSpreadTaps, k), p.Entry(b, kGlowSpreadTaps, k)};
    GlowSpreadLightOf<GlowVectorLane>(c, d, t);
  });
}

void GlowVectors(PixelState* s, int32_t n, float bg, float g, const float* r, const float* gr, const float* b) {
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    GlowLaneColour t[kGlowTaps];
    for (int32_t k = 0; k < kGlowTaps; ++k)
      t[k] = GlowLaneColour{p.Entry(r, kGlowTaps, k), p.Entry(gr, kGlowTaps, k), p.Entry(b, kGlowTaps, k)};
    const GlowLaneColour gc = GlowColourFromReadsOf<GlowVectorLane>(t);
    AddGlowColourOf<GlowVectorLane>(c, GlowLightAmountOf<GlowVectorLane>(gc, bg, g), gc);
  });
}

void WarmupHueDriftVectors(PixelState* s, int32_t n, const float* e) {
  const GlowTag df;
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowV size = p.Entry(e);
    const GlowV a = hn::Mul(vmath::Sin(df, WarmupHueDriftPhaseOf<GlowVectorLane>(p.Field(offsetof(PixelState, tubeX)),
                                                                                 p.Field(offsetof(PixelState, tubeY)),
                                                                                 p.Field(offsetof(PixelState, t)))),
                            size);
    GlowV sa, ca;
    vmath::SinCos(df, a, sa, ca);
    GlowLaneColour turned = c;
    WarmupRotateOf<GlowVectorLane>(turned, sa, ca);
    const auto on = hn::Gt(size, hn::Set(df, kWarmupHueDriftLeast));
    c = GlowLaneColour{hn::IfThenElse(on, turned.r, c.r), hn::IfThenElse(on, turned.g, c.g),
                       hn::IfThenElse(on, turned.b, c.b)};
  });
}

void CurvatureShadingVectors(PixelState* s, int32_t n, float k) {
  const GlowTag df;
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowV base = MinOf<GlowVectorLane>(hn::Set(df, 1.0f), p.Field(offsetof(PixelState, tubeR)));
    CurvatureShadingOf<GlowVectorLane>(c, k, vmath::Pow(df, base, hn::Set(df, kCurvatureShadingPower)));
  });
}

void TieWiresVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const TieWireFrame f = TieWireFrameOf(ctx);
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowV m = TieWireFactorOf<GlowVectorLane>(f, p.Field(offsetof(PixelState, fy)));
    c = GlowLaneColour{hn::Mul(c.r, m), hn::Mul(c.g, m), hn::Mul(c.b, m)};
  });
}

}  // namespace HWY_NAMESPACE
}  // namespace kova
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace kova {

HWY_EXPORT(ChromaCombVectors);
HWY_EXPORT(SignalNoiseVectors);
HWY_EXPORT(GlowSpreadVectors);
HWY_EXPORT(GlowVectors);
HWY_EXPORT(TieWiresVectors);
HWY_EXPORT(WarmupHueDriftVectors);
HWY_EXPORT(CurvatureShadingVectors);

void ChromaCombLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* ic, const float* qc,
                     const float* sn) {
  HWY_DYNAMIC_DISPATCH(ChromaCombVectors)(ctx, s, n, ic, qc, sn);
}

void SignalNoiseLanes(PixelState* s, int32_t n, float k, const float* h1, const float* h2, const float* h3,
                      const float* chew, const float* chewI, const float* chewQ) {
  HWY_DYNAMIC_DISPATCH(SignalNoiseVectors)(s, n, k, h1, h2, h3, chew, chewI, chewQ);
}

void GlowSpreadLanes(PixelState* s, int32_t n, float d, const float* r, const float* g, const float* b) {
  HWY_DYNAMIC_DISPATCH(GlowSpreadVectors)(s, n, d, r, g, b);
}

void GlowLanes(PixelState* s, int32_t n, float bg, float g, const float* r, const float* gr, const float* b) {
  HWY_DYNAMIC_DISPATCH(GlowVectors)(s, n, bg, g, r, gr, b);
}

void WarmupHueDriftLanes(PixelState* s, int32_t n, const float* e) {
  HWY_DYNAMIC_DISPATCH(WarmupHueDriftVectors)(s, n, e);
}

void CurvatureShadingLanes(PixelState* s, int32_t n, float k) {
  HWY_DYNAMIC_DISPATCH(CurvatureShadingVectors)(s, n, k);
}

void TieWiresLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(TieWiresVectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
