// The 8-bit kernel's neighbour filters and colour corrections before the
// phosphor mask, written once over a lane type (the lane interface of
// PhosphorMaskForm-inl.h, plus Sqrt): colour bleed, subcarrier crawl,
// corner softening, pitch shimmer, sharpness, the YIQ luma re-clamp and the
// purity tint. Each works on a NeighbourPixelOf, the pixel's colour and the
// values of its state these stages read. The one-float lane is what
// NeighbourFilters.cpp and ColourReclamp.cpp run; the lane form
// (engine/lanes/PhosphorMaskLanes.cpp) gives the same bits in every lane.
//
// Included once per Highway target, as PhosphorMaskForm-inl.h is.
#if defined(KOVA_NEIGHBOUR_FILTERS_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_NEIGHBOUR_FILTERS_FORM_TOGGLE
#undef KOVA_NEIGHBOUR_FILTERS_FORM_TOGGLE
#else
#define KOVA_NEIGHBOUR_FILTERS_FORM_TOGGLE
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

// Each filter taken in line into the pixel's (or the vector's) whole run of
// them, so that the pixel's values stay in registers from one to the next.
#define KOVA_NEIGHBOUR_FORM_INLINE inline __attribute__((always_inline))

#if defined(HWY_NAMESPACE)
#define KOVA_NEIGHBOUR_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_NEIGHBOUR_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_NEIGHBOUR_FORM_NAMESPACE {

#if defined(HWY_NAMESPACE)  // the one-float form lives in namespace kova (NeighbourSamples.h)
#include "engine/stages/LumaDetailForm-inl.h"
#endif

template <class L>
struct ColourOf {
  typename L::V r, g, b;
};

// The pixel as these stages see it: its colour (read and written), the four
// neighbour samples, the tube position and radius, the full-resolution column,
// the posterised time and the field rate.
template <class L>
struct NeighbourPixelOf {
  typename L::V R, G, B;
  ColourOf<L> nL, nR, nU, nD;
  typename L::V tubeX, tubeY, tubeR, px, tBase, fieldRate;
};

template <class L>
struct YIQOf {
  typename L::V y, i, q;
};

// ToYIQ and FromYIQClamped of PixelShared.h.
template <class L>
inline YIQOf<L> ToYIQOf(typename L::V r, typename L::V g, typename L::V b) {
  return YIQOf<L>{L::C(0.299f) * r + L::C(0.587f) * g + L::C(0.114f) * b,
                  L::C(0.596f) * r - L::C(0.275f) * g - L::C(0.321f) * b,
                  L::C(0.212f) * r - L::C(0.523f) * g + L::C(0.311f) * b};
}
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void FromYIQClampedOf(const YIQOf<L>& c, NeighbourPixelOf<L>& p) {
  p.R = Clamp01Of<L>(c.y + L::C(0.956f) * c.i + L::C(0.621f) * c.q);
  p.G = Clamp01Of<L>(c.y - L::C(0.272f) * c.i - L::C(0.647f) * c.q);
  p.B = Clamp01Of<L>(c.y - L::C(1.106f) * c.i + L::C(1.703f) * c.q);
}

// Σ over R, G, B of |a − b|.
template <class L>
inline typename L::V ColourDistanceOf(const ColourOf<L>& a, const ColourOf<L>& b) {
  return L::Abs(a.r - b.r) + L::Abs(a.g - b.g) + L::Abs(a.b - b.b);
}

// The chroma of nL and nR mixed into the pixel's own, I and Q each by up to
// 0.9: most for RF (connType 1), little for S-Video (3), none for RGB (4).
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void ColourBleedOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  using V = typename L::V;
  V ki = L::C(0.0f), kq = L::C(0.0f);
  if (ctx.connType != 4) {
    const float m = ctx.connType == 3 ? 0.15f : ctx.connType == 1 ? 1.5f : 1.0f;
    const float di = ctx.connType == 3 ? 0.8f : ctx.connType == 1 ? 0.3f : 1.0f;
    const float dq = ctx.connType == 3 ? 0.8f : ctx.connType == 1 ? 0.2f : 1.0f;
    V b = (L709Of<L>(p.R, p.G, p.B) * L::C(0.5f) + L::C(0.5f)) * L::C(float(ctx.colorBleed) / 100.0f) *
          L::C(float(ctx.beamGain) * 0.5f + 1.0f);
    b = MinOf<L>(L::C(0.8f), L::C(m) * b * L::C(3.0f));
    ki = MinOf<L>(L::C(0.9f), b / L::C(di));
    kq = MinOf<L>(L::C(0.9f), b / L::C(dq));
  }
  const YIQOf<L> l = ToYIQOf<L>(p.nL.r, p.nL.g, p.nL.b), r = ToYIQOf<L>(p.nR.r, p.nR.g, p.nR.b);
  YIQOf<L> c = ToYIQOf<L>(p.R, p.G, p.B);
  c.i = (r.i + l.i) * L::C(0.5f) * ki + c.i * (L::C(1.0f) - ki);
  c.q = (r.q + l.q) * L::C(0.5f) * kq + c.q * (L::C(1.0f) - kq);
  FromYIQClampedOf<L>(c, p);
}

// When dotCrawlStrength > 0.0001: the subcarrier's dots across the line (PAL
// where the field rate is 50, else NTSC), scaled by Σ|nR − nL|, pushed into I and Q.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void SubcarrierCrawlOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  using V = typename L::V;
  const float strength = float(ctx.dotCrawlStrength);
  if (!(strength > 0.0001f)) return;
  const V perLine = L::Select(L::Eq(p.fieldRate, L::C(50.0f)), L::C(4433619.0f / 15625.0f),
                              L::C(3579545.0f / 15734.0f));
  const V wave = L::Sin((p.px / L::C(float(ctx.width)) * perLine +
                         L::C(float(ctx.dotCrawlSpeed)) * p.tBase * L::C(0.25f)) *
                        L::C(kTwoPi));
  const V e = MinOf<L>(L::C(1.0f), ColourDistanceOf<L>(p.nR, p.nL)) * wave * L::C(strength / 100.0f);
  YIQOf<L> c = ToYIQOf<L>(p.R, p.G, p.B);
  c.i = c.i + e * L::C(0.2f);
  c.q = c.q - e * L::C(0.16f);
  FromYIQClampedOf<L>(c, p);
}

// The mean of the four neighbours (summed nR, nL, nU, nD) mixed in beyond 0.62
// of the tube radius, where the mix exceeds 0.0001.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void CornerSofteningOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  using V = typename L::V;
  const V k = MaxOf<L>(L::C(0.0f), (MinOf<L>(L::C(1.0f), p.tubeR) - L::C(0.62f)) / L::C(0.38f)) *
              L::C(float(ctx.beamGain) * 0.06f + 0.06f);
  const typename L::M on = L::Gt(k, L::C(0.0001f));
  if (!L::AnyTrue(on)) return;
  const V mr = (p.nR.r + p.nL.r + p.nU.r + p.nD.r) / L::C(4.0f);
  const V mg = (p.nR.g + p.nL.g + p.nU.g + p.nD.g) / L::C(4.0f);
  const V mb = (p.nR.b + p.nL.b + p.nU.b + p.nD.b) / L::C(4.0f);
  const V rest = L::C(1.0f) - k;
  p.R = L::Select(on, mr * k + rest * p.R, p.R);
  p.G = L::Select(on, mg * k + rest * p.G, p.G);
  p.B = L::Select(on, mb * k + rest * p.B, p.B);
}

// A faint luma shimmer at the mask pitch on edges; the luma ends clamped to 0..1.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void PitchShimmerOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  using V = typename L::V;
  const float hw = float(ctx.width) / 2.0f, hh = float(ctx.height) / 2.0f;
  const float pitch = std::max(2.0f, float(ctx.maskPitch));
  const V wave =
      L::Sin((p.tubeY * L::C(hh) / L::C(pitch * 0.85f) + p.tubeX * L::C(hw) / L::C(pitch)) * L::C(kTwoPi));
  const V g = ColourDistanceOf<L>(p.nR, p.nL) + ColourDistanceOf<L>(p.nD, p.nU);
  YIQOf<L> c = ToYIQOf<L>(p.R, p.G, p.B);
  c.y = Clamp01Of<L>(c.y + wave * MinOf<L>(L::C(1.0f), g) * L::C(float(ctx.beamGain) * 0.02f + 0.02f) *
                               (MinOf<L>(L::C(1.0f), p.tubeR) * L::C(0.7f) + L::C(0.3f)));
  FromYIQClampedOf<L>(c, p);
}

// When sharpness > 0.0001: c + (2c − l − r)·k + (|c − r| + |c − l|)·k·0.5
// against nL and nR, k = sharpness/100, clamped to 0..1.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void SharpnessOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  using V = typename L::V;
  const float sharpness = float(ctx.sharpness);
  if (!(sharpness > 0.0001f)) return;
  const V k = L::C(sharpness / 100.0f);
  auto sharpen = [&](V c, V l, V r) {
    return Clamp01Of<L>(c + (L::C(2.0f) * c - l - r) * k + (L::Abs(c - r) + L::Abs(c - l)) * k * L::C(0.5f));
  };
  p.R = sharpen(p.R, p.nL.r, p.nR.r);
  p.G = sharpen(p.G, p.nL.g, p.nR.g);
  p.B = sharpen(p.B, p.nL.b, p.nR.b);
}

// Y = clamp(L601, 0, 1), then back to RGB with the colour's own I and Q, clamped.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void ReclampLumaYIQOf(NeighbourPixelOf<L>& p) {
  YIQOf<L> c = ToYIQOf<L>(p.R, p.G, p.B);
  c.y = Clamp01Of<L>(c.y);
  FromYIQClampedOf<L>(c, p);
}

// Beam purity error: red and blue lose, green gains, by up to 6 %, with
// sin(atan2(tubeY, tubeX) + 1.570795) around the tube centre, growing towards
// the edge. That sine is the cosine of the angle, tubeX / r at the distance r
// from the centre (1.570795 is a quarter turn to within 1.3e-6); at the centre,
// where the tint is nil, 1.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void PurityTintOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  using V = typename L::V;
  const V k = MinOf<L>(L::C(0.06f),
                       L::C(float(ctx.beamGain) * 0.5f + 0.5f) * MinOf<L>(L::C(1.0f), p.tubeR) * L::C(0.1f));
  const V r = L::Sqrt(p.tubeX * p.tubeX + p.tubeY * p.tubeY);
  const V a = L::Select(L::Gt(r, L::C(0.0f)), p.tubeX / r, L::C(1.0f)) * L::C(0.5f) + L::C(0.5f);
  p.R = Clamp01Of<L>((L::C(1.0f) - k * a) * p.R);
  p.G = Clamp01Of<L>((L::C(1.0f) + k * a) * p.G);
  p.B = Clamp01Of<L>((L::C(1.0f) - k * L::C(0.5f) * a) * p.B);
}

// The seven in the kernel's order.
template <class L>
KOVA_NEIGHBOUR_FORM_INLINE void NeighbourFiltersOf(const KOVARenderContext& ctx, NeighbourPixelOf<L>& p) {
  ColourBleedOf<L>(ctx, p);
  SubcarrierCrawlOf<L>(ctx, p);
  CornerSofteningOf<L>(ctx, p);
  PitchShimmerOf<L>(ctx, p);
  SharpnessOf<L>(ctx, p);
  ReclampLumaYIQOf<L>(p);
  PurityTintOf<L>(ctx, p);
}

}  // namespace KOVA_NEIGHBOUR_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_NEIGHBOUR_FORM_NAMESPACE
#undef KOVA_NEIGHBOUR_FORM_INLINE

#endif  // KOVA_NEIGHBOUR_FILTERS_FORM_TOGGLE
