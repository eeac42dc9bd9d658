#include "engine/lanes/NoiseGlowLanes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/base/HashNoise.h"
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
  static HWY_INLINE V Floor(V v) { return hn::Floor(v); }
  static HWY_INLINE M Lt(V a, V b) { return hn::Lt(a, b); }
  static HWY_INLINE M Gt(V a, V b) { return hn::Gt(a, b); }
  static HWY_INLINE M Eq(V a, V b) { return hn::Eq(a, b); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hn::IfThenElse(m, yes, no); }
};
using GlowV = GlowVectorLane::V;
using GlowLaneColour = GlowColourOf<GlowVectorLane>;

// A vector of the span's pixels from pixel i on: lanes past the span repeat
// its last pixel. Reads fields of the states and entries of per-pixel arrays.
struct GlowSpanVector {
  const PixelState* s;
  size_t first;                                // the pixel of the first lane
  hn::Vec<hn::RebindToSigned<GlowTag>> pixel;  // the pixel of each lane

  GlowSpanVector(const PixelState* states, int32_t n, size_t i) : s(states), first(i) {
    const hn::RebindToSigned<GlowTag> di;
    pixel = hn::Min(hn::Iota(di, int32_t(i)), hn::Set(di, n - 1));
  }
  HWY_INLINE GlowV Field(size_t offset) const {
    static_assert(sizeof(PixelState) % sizeof(float) == 0, "states gathered as words");
    const hn::RebindToSigned<GlowTag> di;
    return hn::GatherIndex(GlowTag(), reinterpret_cast<const float*>(s) + offset / sizeof(float),
                           hn::Mul(pixel, hn::Set(di, int32_t(sizeof(PixelState) / sizeof(float)))));
  }
  HWY_INLINE hn::Vec<hn::RebindToSigned<GlowTag>> IntField(size_t offset) const {
    const hn::RebindToSigned<GlowTag> di;
    return hn::GatherIndex(di, reinterpret_cast<const int32_t*>(s) + offset / sizeof(int32_t),
                           hn::Mul(pixel, hn::Set(di, int32_t(sizeof(PixelState) / sizeof(int32_t)))));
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

using GlowHashTag = hn::RebindToUnsigned<GlowTag>;
using GlowHashV = hn::Vec<GlowHashTag>;

// HashNoiseWithSeed(seed, a, b, c) in every lane: the same wrapping 32-bit
// products, shifts and masks, the 31-bit value to float as the one-value form
// rounds it (it fits a signed int), times 2^-31.
HWY_INLINE GlowV SeededHashLanes(int32_t seed, GlowHashV a, GlowHashV b, GlowHashV c) {
  const GlowHashTag du;
  const hn::RebindToSigned<GlowTag> di;
  const GlowHashV cs = hn::Xor(c, hn::Set(du, uint32_t(seed) * kHashPrimeC));
  GlowHashV v = hn::Xor(hn::Xor(hn::Mul(a, hn::Set(du, kHashPrimeA)), hn::Mul(b, hn::Set(du, kHashPrimeB))),
                        hn::Mul(cs, hn::Set(du, kHashPrimeC)));
  v = hn::Xor(v, hn::ShiftLeft<13>(v));
  const GlowHashV poly = hn::Add(hn::Mul(hn::Mul(v, v), hn::Set(du, 15731u)), hn::Set(du, 789221u));
  const GlowHashV r = hn::And(hn::Sub(hn::Mul(v, poly), hn::Set(du, 771171059u)), hn::Set(du, 0x7FFFFFFFu));
  return hn::Mul(hn::ConvertTo(GlowTag(), hn::BitCast(di, r)), hn::Set(GlowTag(), 4.656613e-10f));
}

// The pixels' column, row and posterised time as unsigned lanes, each moved by
// a wrapping offset.
struct GlowHashPlace {
  GlowHashV px, py, pf;
  HWY_INLINE GlowHashV X(int32_t dx) const { return hn::Add(px, hn::Set(GlowHashTag(), uint32_t(dx))); }
  HWY_INLINE GlowHashV Y(int32_t dy) const { return hn::Add(py, hn::Set(GlowHashTag(), uint32_t(dy))); }
};
HWY_INLINE GlowHashPlace HashPlaceOf(const GlowSpanVector& p) {
  const GlowHashTag du;
  return GlowHashPlace{hn::BitCast(du, p.IntField(offsetof(PixelState, px))),
                       hn::BitCast(du, p.IntField(offsetof(PixelState, py))),
                       hn::BitCast(du, p.IntField(offsetof(PixelState, pf)))};
}

void SignalNoiseHashedVectors(PixelState* s, int32_t n, int32_t seed, float k, const SignalNoiseHashes& h,
                              float* lumaHash) {
  const GlowTag df;
  HWY_ALIGN float luma[kGlowLaneArray];
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowHashPlace at = HashPlaceOf(p);
    const GlowV zero = hn::Zero(df);
    const GlowV h1 = SeededHashLanes(seed, at.px, at.py, at.pf);
    hn::Store(h1, df, luma + p.first);
    SignalNoiseOf<GlowVectorLane>(c, k, h1,
                                  SeededHashLanes(seed, at.X(h.iDx), at.Y(h.iDy), at.pf),
                                  SeededHashLanes(seed, at.X(h.qDx), at.Y(h.qDy), at.pf), hn::Lt(zero, zero), zero,
                                  zero, p.Field(offsetof(PixelState, noiseFlicker)),
                                  p.Field(offsetof(PixelState, rfPattern)));
  });
  std::memcpy(lumaHash, luma, size_t(n) * sizeof(float));
}

void GlowSpreadPlacesVectors(const PixelState* s, int32_t n, float d, const float* hash, float* xs, float* ys) {
  const GlowTag df;
  const size_t N = hn::Lanes(df);
  HWY_ALIGN float x[kGlowSpreadTaps][kGlowLaneArray], y[kGlowSpreadTaps][kGlowLaneArray];
  for (size_t i = 0; i < size_t(n); i += N) {
    const GlowSpanVector p(s, n, i);
    GlowV px[kGlowSpreadTaps], py[kGlowSpreadTaps];
    GlowSpreadPlacesOf<GlowVectorLane>(p.Field(offsetof(PixelState, fx)), p.Field(offsetof(PixelState, fy)),
                                       p.Entry(hash), d, px, py);
    for (int32_t k = 0; k < kGlowSpreadTaps; ++k) {
      hn::Store(px[k], df, x[k] + i);
      hn::Store(py[k], df, y[k] + i);
    }
  }
  for (int32_t k = 0; k < kGlowSpreadTaps; ++k) {
    std::memcpy(xs + k * n, x[k], size_t(n) * sizeof(float));
    std::memcpy(ys + k * n, y[k], size_t(n) * sizeof(float));
  }
}

void GlowPlacesVectors(const PixelState* s, int32_t n, float bg, float scale, const float* tubePower, float* radius,
                       float* xs, float* ys, float* skirtX) {
  const GlowTag df;
  const size_t N = hn::Lanes(df);
  HWY_ALIGN float x[kGlowTaps][kGlowLaneArray], y[kGlowTaps][kGlowLaneArray], r[kGlowLaneArray];
  HWY_ALIGN float left[kGlowLaneArray], right[kGlowLaneArray];
  for (size_t i = 0; i < size_t(n); i += N) {
    const GlowSpanVector p(s, n, i);
    const GlowV rv = GlowRadiusOf<GlowVectorLane>(p.Entry(tubePower), p.State(), bg, scale);
    const GlowV fx = p.Field(offsetof(PixelState, fx));
    GlowV px[kGlowTaps], py[kGlowTaps];
    GlowPlacesOf<GlowVectorLane>(fx, p.Field(offsetof(PixelState, fy)), rv, px, py);
    hn::Store(rv, df, r + i);
    if (skirtX) {
      GlowV l, rt;
      GlowSkirtPlacesOf<GlowVectorLane>(fx, rv, l, rt);
      hn::Store(l, df, left + i);
      hn::Store(rt, df, right + i);
    }
    for (int32_t k = 0; k < kGlowTaps; ++k) {
      hn::Store(px[k], df, x[k] + i);
      hn::Store(py[k], df, y[k] + i);
    }
  }
  std::memcpy(radius, r, size_t(n) * sizeof(float));
  if (skirtX) {
    std::memcpy(skirtX, left, size_t(n) * sizeof(float));
    std::memcpy(skirtX + n, right, size_t(n) * sizeof(float));
  }
  for (int32_t k = 0; k < kGlowTaps; ++k) {
    std::memcpy(xs + k * n, x[k], size_t(n) * sizeof(float));
    std::memcpy(ys + k * n, y[k], size_t(n) * sizeof(float));
  }
}

void ChromaCombVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                       const float* cb) {
  const GlowTag df;
  const ChromaCombFrame f = ChromaCombFrameOf(ctx);
  const float W = float(ctx.width);
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowV phase = ChromaCombPhaseOf<GlowVectorLane>(hn::ConvertTo(df, p.IntField(offsetof(PixelState, px))),
                                                          p.Field(offsetof(PixelState, tubeY)),
                                                          p.Field(offsetof(PixelState, fieldRate)), W);
    const GlowLaneColour centre = cr ? GlowLaneColour{p.Entry(cr), p.Entry(cg), p.Entry(cb)} : c;
    ChromaCombOf<GlowVectorLane>(f, c, p.Sample(offsetof(PixelState, nL)), p.Sample(offsetof(PixelState, nR)),
                                 p.Sample(offsetof(PixelState, nU)), p.Sample(offsetof(PixelState, nD)), centre,
                                 vmath::Sin(df, phase));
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

void GlowSpreadVectors(PixelState* s, int32_t n, float d, int32_t pixelStep, int32_t tapStep, const float* r,
                       const float* g, const float* b) {
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    GlowLaneColour t[kGlowSpreadTaps];
    for (int32_t k = 0; k < kGlowSpreadTaps; ++k)
      t[k] = GlowLaneColour{p.Entry(r, pixelStep, k * tapStep), p.Entry(g, pixelStep, k * tapStep),
                            p.Entry(b, pixelStep, k * tapStep)};
    GlowSpreadLightOf<GlowVectorLane>(c, d, t);
  });
}

void GlowVectors(PixelState* s, int32_t n, float bg, float g, int32_t tapStep, const float* r, const float* gr,
                 const float* b, float sk, const float* skirtR, const float* skirtG, const float* skirtB) {
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    GlowLaneColour t[kGlowTaps];
    for (int32_t k = 0; k < kGlowTaps; ++k)
      t[k] = GlowLaneColour{p.Entry(r + k * tapStep), p.Entry(gr + k * tapStep), p.Entry(b + k * tapStep)};
    const GlowLaneColour gc = GlowColourFromReadsOf<GlowVectorLane>(t);
    const GlowV v = GlowLightAmountOf<GlowVectorLane>(gc, bg, g);
    if (skirtR) {
      AddGlowSkirtOf<GlowVectorLane>(c, GlowLaneColour{p.Entry(skirtR), p.Entry(skirtG), p.Entry(skirtB)},
                                     GlowLaneColour{p.Entry(skirtR + n), p.Entry(skirtG + n), p.Entry(skirtB + n)},
                                     sk, v);
    }
    AddGlowColourOf<GlowVectorLane>(c, v, gc);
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

void VoltageRippleVectors(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const GlowTag df;
  const VoltageRippleFrame f = VoltageRippleFrameOf(ctx);
  OverGlowSpan(s, n, [&](const GlowSpanVector& p, GlowLaneColour& c) {
    const GlowV phase = VoltageRipplePhaseOf<GlowVectorLane>(f, p.Field(offsetof(PixelState, tBase)),
                                                             p.Field(offsetof(PixelState, tubeY)));
    VoltageRippleOf<GlowVectorLane>(f, c, vmath::Sin(df, phase));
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
HWY_EXPORT(VoltageRippleVectors);
HWY_EXPORT(GlowPlacesVectors);
HWY_EXPORT(SignalNoiseHashedVectors);
HWY_EXPORT(GlowSpreadPlacesVectors);
HWY_EXPORT(TieWiresVectors);
HWY_EXPORT(WarmupHueDriftVectors);
HWY_EXPORT(CurvatureShadingVectors);

void ChromaCombLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n, const float* cr, const float* cg,
                     const float* cb) {
  HWY_DYNAMIC_DISPATCH(ChromaCombVectors)(ctx, s, n, cr, cg, cb);
}

void SignalNoiseLanes(PixelState* s, int32_t n, float k, const float* h1, const float* h2, const float* h3,
                      const float* chew, const float* chewI, const float* chewQ) {
  HWY_DYNAMIC_DISPATCH(SignalNoiseVectors)(s, n, k, h1, h2, h3, chew, chewI, chewQ);
}

void GlowSpreadLanes(PixelState* s, int32_t n, float d, int32_t pixelStep, int32_t tapStep, const float* r,
                     const float* g, const float* b) {
  HWY_DYNAMIC_DISPATCH(GlowSpreadVectors)(s, n, d, pixelStep, tapStep, r, g, b);
}

void GlowLanes(PixelState* s, int32_t n, float bg, float g, int32_t tapStep, const float* r, const float* gr,
               const float* b, float sk, const float* skirtR, const float* skirtG, const float* skirtB) {
  HWY_DYNAMIC_DISPATCH(GlowVectors)(s, n, bg, g, tapStep, r, gr, b, sk, skirtR, skirtG, skirtB);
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

void SignalNoiseHashedLanes(PixelState* s, int32_t n, int32_t seed, float k, const SignalNoiseHashes& h,
                            float* lumaHash) {
  HWY_DYNAMIC_DISPATCH(SignalNoiseHashedVectors)(s, n, seed, k, h, lumaHash);
}

void GlowSpreadPlacesLanes(const PixelState* s, int32_t n, float d, const float* hash, float* xs, float* ys) {
  HWY_DYNAMIC_DISPATCH(GlowSpreadPlacesVectors)(s, n, d, hash, xs, ys);
}

void GlowPlacesLanes(const PixelState* s, int32_t n, float bg, float scale, const float* tubePower, float* radius,
                     float* xs, float* ys, float* skirtX) {
  HWY_DYNAMIC_DISPATCH(GlowPlacesVectors)(s, n, bg, scale, tubePower, radius, xs, ys, skirtX);
}

void VoltageRippleLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HWY_DYNAMIC_DISPATCH(VoltageRippleVectors)(ctx, s, n);
}

}  // namespace kova
#endif  // HWY_ONCE
