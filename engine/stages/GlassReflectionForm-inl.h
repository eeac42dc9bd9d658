// The glass group's per-pixel formulas written once over a lane type: the
// tilt's position and band, the room reflection, the surface glare, P22's
// curve, the degauss tint, dirt and scratches, the reflectivity band and the fine
// grain. `L` supplies the lane
// interface of PhosphorMaskForm-inl.h (V, M, C, Abs, Lt, Gt, Select) plus:
// I (a whole number per lane), Sqrt(V), Trunc(V) (TruncToInt32 lane by lane),
// H(ctx, I a, I b, int32_t c) (the kernel's hash of a, b, c), and the colour's
// Pow(V, float) and Sin(V) from the budgeted maths. The one-float lane
// (GlassReflectionScalarLane.h) is what the one-pixel forms run; the lane form
// (engine/lanes/GlassLanes.cpp) gives the same bits in every lane.
//
// Included once per Highway target, as PhosphorMaskForm-inl.h is.
#if defined(KOVA_GLASS_REFLECTION_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_GLASS_REFLECTION_FORM_TOGGLE
#undef KOVA_GLASS_REFLECTION_FORM_TOGGLE
#else
#define KOVA_GLASS_REFLECTION_FORM_TOGGLE
#endif

#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_GLASS_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_GLASS_FORM_NAMESPACE scalar_form
#endif

// Taken in line where used: the lane form's pass keeps the colour in
// registers through the steps.
#define KOVA_GLASS_FORM_INLINE inline __attribute__((always_inline))

namespace kova {
namespace KOVA_GLASS_FORM_NAMESPACE {

// Position across the tilted glass p = ts × ny + tc × nx (ts, tc: the tilt's
// sine and cosine), the band max(0, 1 − |p|)³ around it and the screen radius.
template <class L>
struct GlassTiltLanesOf {
  typename L::V p, band, rr;
};

template <class L>
inline GlassTiltLanesOf<L> GlassTiltLanes(float ts, float tc, typename L::V nx, typename L::V ny) {
  using V = typename L::V;
  const V p = L::C(ts) * ny + L::C(tc) * nx;
  const V o = MaxOf<L>(L::C(0.0f), L::C(1.0f) - L::Abs(p));
  return GlassTiltLanesOf<L>{p, o * o * o, L::Sqrt(nx * nx + ny * ny)};
}

// The room mirrored in the glass: w = max(0, 1 − min(1, rr) × 0.85)^1.9, a
// shimmer sin((t × 0.07 + p × 0.17) × 2π) and two hashed blotch sizes.
template <class L>
KOVA_GLASS_FORM_INLINE void AddRoomReflectionOf(const KOVARenderContext& ctx, float sr, typename L::V nx, typename L::V ny,
                                typename L::V t, typename L::V p, typename L::V rr, typename L::V& R,
                                typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V w = L::Pow(MaxOf<L>(L::C(0.0f), L::C(1.0f) - MinOf<L>(L::C(1.0f), rr) * L::C(0.85f)), 1.9f);
  const V shimmer = L::Sin((t * L::C(0.07f) + p * L::C(0.17f)) * L::C(kTwoPi));
  const V h0 = L::H(ctx, L::Trunc(nx * L::C(24.0f)), L::Trunc(ny * L::C(24.0f)), 42);
  const V h1 = L::H(ctx, L::Trunc(nx * L::C(7.0f)), L::Trunc(ny * L::C(7.0f)), 77);
  const V room = w *
                 (((h0 * L::C(0.5f) + L::C(0.5f)) * L::C(0.65f) + (h1 * L::C(0.5f) + L::C(0.5f)) * L::C(0.35f)) *
                      L::C(0.65f) +
                  L::C(0.35f)) *
                 L::C(sr) * L::C(0.22f);
  const V sh = shimmer * L::C(0.08f) + L::C(1.0f);
  const V cool = (L::C(1.0f) - sh * L::C(0.35f)) * room;
  R = MinOf<L>(L::C(1.0f), R + sh * room * L::C(0.85f) + cool * L::C(0.3f));
  G = MinOf<L>(L::C(1.0f), G + sh * room * L::C(0.6f) + cool * L::C(0.4f));
  B = MinOf<L>(L::C(1.0f), B + sh * room * L::C(0.3f) + cool * L::C(0.7f));
}

// A soft glare: max(0, 1 − min(1, rr))^1.15 at the centre, max(0, 1 − |0.65 p|)^2.2
// along the tilt, a hashed blotch, stronger on bright pixels.
template <class L>
KOVA_GLASS_FORM_INLINE void AddSurfaceGlareOf(const KOVARenderContext& ctx, float sg, typename L::V nx, typename L::V ny,
                              typename L::V p, typename L::V rr, typename L::V& R, typename L::V& G,
                              typename L::V& B) {
  using V = typename L::V;
  const V f = L::Pow(MaxOf<L>(L::C(0.0f), L::C(1.0f) - MinOf<L>(L::C(1.0f), rr)), 1.15f);
  const V q = L::Pow(MaxOf<L>(L::C(0.0f), L::C(1.0f) - L::Abs(L::C(0.65f) * p)), 2.2f);
  const V n = L::H(ctx, L::Trunc(nx * L::C(18.0f)), L::Trunc(ny * L::C(18.0f)), 131);
  const V lum = L709Of<L>(R, G, B);
  const V v = (f * L::C(0.2f) + L::C(0.05f)) * L::C(sg) * (q * L::C(0.65f) + L::C(0.35f)) *
              ((n * L::C(0.5f) + L::C(0.5f)) * L::C(0.45f) + L::C(0.55f)) *
              (L::Sqrt(MaxOf<L>(L::C(0.0f), lum)) * L::C(0.75f) + L::C(0.25f));
  R = MinOf<L>(L::C(1.0f), R + v);
  G = MinOf<L>(L::C(1.0f), G + v);
  B = MinOf<L>(L::C(1.0f), B + v);
}

// P22's slight per-channel curve: R^0.95 × 1.05, G^0.98 × 1.02, B^1.1 × 0.95.
template <class L>
KOVA_GLASS_FORM_INLINE void P22CurveOf(typename L::V& R, typename L::V& G, typename L::V& B) {
  R = L::Pow(R, 0.95f) * L::C(1.05f);
  G = L::Pow(G, 0.98f) * L::C(1.02f);
  B = L::Pow(B, 1.1f) * L::C(0.95f);
}

// The degauss tint of wobble v: red and blue up, green down by half and a
// quarter of it; clamped.
template <class L>
inline void DegaussTintOf(typename L::V v, typename L::V& R, typename L::V& G, typename L::V& B) {
  R = Clamp01Of<L>(R + L::C(0.5f) * v);
  G = Clamp01Of<L>(G - L::C(0.5f) * v);
  B = Clamp01Of<L>(B + L::C(0.25f) * v);
}

// Dirt specks (dt = glassDirt / 100) and thin vertical scratches (sc =
// glassScratches / 100) darken; with any reflection on (lit = rf + sr > 0) the
// scratches catch the light.
template <class L>
inline void ApplyGlassDirtScratchesOf(const KOVARenderContext& ctx, float dt, float sc, float lit, typename L::V nx,
                                      typename L::V ny, typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V sv = SmoothstepOf<L>(0.98f, 1.0f, L::H(ctx, L::Trunc(nx * L::C(50.0f)), L::Trunc(ny * L::C(1000.0f)), 202));
  const V dv = SmoothstepOf<L>(0.7f, 1.0f, L::H(ctx, L::Trunc(nx * L::C(200.0f)), L::Trunc(ny * L::C(200.0f)), 101));
  const V m = L::C(1.0f) - (dv * L::C(dt) * L::C(0.5f) + sv * L::C(sc) * L::C(0.3f));
  R = R * m;
  G = G * m;
  B = B * m;
  if (lit > 0.0f) {
    const V add = sv * L::C(sc) * L::C(lit) * L::C(2.0f);
    R = R + add;
    G = G + add;
    B = B + add;
  }
}

// The bright band across the tilted glass: v = band × rf × 0.25 × (fl × 0.03 + 1)
// (fl the refresh flicker); where v > 0 each channel = min(1, channel + v).
template <class L>
inline void AddReflectivityBandOf(float rf, typename L::V band, typename L::V fl, typename L::V& R,
                                  typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V v = band * L::C(rf) * L::C(0.25f) * (fl * L::C(0.03f) + L::C(1.0f));
  const typename L::M on = L::Gt(v, L::C(0.0f));
  R = L::Select(on, MinOf<L>(L::C(1.0f), R + v), R);
  G = L::Select(on, MinOf<L>(L::C(1.0f), G + v), G);
  B = L::Select(on, MinOf<L>(L::C(1.0f), B + v), B);
}

// Fine grain of strength k: the hash of the pixel's column and row and a slow
// diagonal wobble sin((tubeY × 0.45 + tubeX × 0.75) × 2π); clamped.
template <class L>
inline void ApplyFineGrainOf(const KOVARenderContext& ctx, float k, typename L::I px, typename L::I py,
                             typename L::V tubeX, typename L::V tubeY, typename L::V& R, typename L::V& G,
                             typename L::V& B) {
  using V = typename L::V;
  const V wobble = L::Sin((tubeY * L::C(0.45f) + tubeX * L::C(0.75f)) * L::C(kTwoPi));
  const V f = (L::H(ctx, px, py, 13) - L::C(0.5f)) * L::C(k) + L::C(1.0f) + wobble * L::C(k) * L::C(0.5f);
  R = Clamp01Of<L>(R * f);
  G = Clamp01Of<L>(G * f);
  B = Clamp01Of<L>(B * f);
}

}  // namespace KOVA_GLASS_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_GLASS_FORM_NAMESPACE
#undef KOVA_GLASS_FORM_INLINE

#endif  // KOVA_GLASS_REFLECTION_FORM_TOGGLE
