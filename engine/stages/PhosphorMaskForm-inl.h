// The phosphor mask's formulas written once over a lane type: the pattern's
// weight at a position, the moire grids, the weights at the three guns, their
// lift, the moire's alias and the mask model. `L` supplies the value type V
// (a float, or a vector of floats), its mask type M and the few operations
// below; + − × ÷ are the value type's own operators. The one-float form
// (PhosphorMaskScalarLane) is the reference every pixel kernel calls; the
// lane form (engine/lanes/PhosphorMaskLanes.cpp) instantiates the same
// templates over vectors and gives the same bits in every lane: the same
// operations in the same order, std::min/std::max written out with their
// argument order, and the colour's exp, sin and pow from the budgeted maths
// (engine/lanes/VectorMath.h), whose lane form gives the one-value form's bits.
//
// L provides: C(float) (a constant in every lane), Floor, Abs, Neg, Lt, Gt,
// Ge, Ne (comparisons giving M), And, Select(M, yes, no), AnyTrue(M),
// OddRow(row) (TruncToInt32(row) & 1 for a floored row: NaN even, at or past
// 2^31 odd), and the budgeted maths' Exp(V), Sin(V), Pow(V, float).
//
// Included once per Highway target (the toggle below) so that the lane form
// is compiled with each target's instructions; without Highway the templates
// live in kova::scalar_form.
#if defined(KOVA_PHOSPHOR_MASK_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_PHOSPHOR_MASK_FORM_TOGGLE
#undef KOVA_PHOSPHOR_MASK_FORM_TOGGLE
#else
#define KOVA_PHOSPHOR_MASK_FORM_TOGGLE
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"

// The pieces that hang on the mask type are taken in line wherever they are
// used, so that a caller naming the type as a constant has the other types'
// arithmetic dropped.
#define KOVA_MASK_FORM_INLINE inline __attribute__((always_inline))

#if defined(HWY_NAMESPACE)
#define KOVA_MASK_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_MASK_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_MASK_FORM_NAMESPACE {

// std::min(a, b): b where b < a, else a (NaN in b gives a).
template <class L>
inline typename L::V MinOf(typename L::V a, typename L::V b) {
  return L::Select(L::Lt(b, a), b, a);
}
// std::max(a, b): b where a < b, else a.
template <class L>
inline typename L::V MaxOf(typename L::V a, typename L::V b) {
  return L::Select(L::Lt(a, b), b, a);
}
// v < lo ? lo : (v > hi ? hi : v).
template <class L>
inline typename L::V ClampOf(typename L::V v, float lo, float hi) {
  return L::Select(L::Lt(v, L::C(lo)), L::C(lo), L::Select(L::Gt(v, L::C(hi)), L::C(hi), v));
}
template <class L>
inline typename L::V Clamp01Of(typename L::V v) {
  return ClampOf<L>(v, 0.0f, 1.0f);
}
// Smoothstep(e0, e1, x): S((x − e0)/(e1 − e0)), S(t) = t²(3 − 2t) on t clamped to 0..1.
template <class L>
inline typename L::V SmoothstepOf(float e0, float e1, typename L::V x) {
  const typename L::V t = Clamp01Of<L>((x - L::C(e0)) / L::C(e1 - e0));
  return t * t * (L::C(3.0f) - L::C(2.0f) * t);
}
template <class L>
inline typename L::V L709Of(typename L::V r, typename L::V g, typename L::V b) {
  return L::C(0.2126f) * r + L::C(0.7152f) * g + L::C(0.0722f) * b;
}
// a − floor(a).
template <class L>
inline typename L::V FracOf(typename L::V a) {
  return a - L::Floor(a);
}

// Where a position falls in its mask cell: f across the cell and the row
// factor k (per position), the phosphors' half width w and edge softness s.
template <class L>
struct MaskCellOf {
  typename L::V f, k;
  float w, s;
};

inline constexpr int32_t kFormDotTriad = 1;
inline constexpr int32_t kFormApertureGrille = 2;
inline constexpr int32_t kFormSlotMask = 3;

// The cell at (x, y) of a mask with the given pitch. type 2 aperture grille,
// 3 slot mask (odd rows shifted half a cell), anything else dot triad (rows
// 1.1547 apart, odd rows shifted half a cell).
template <class L>
KOVA_MASK_FORM_INLINE MaskCellOf<L> MaskCellAtOf(int32_t type, typename L::V x, typename L::V y, typename L::V pitch,
                                  float sharpness) {
  using V = typename L::V;
  const float s = 0.05f + 0.1f * (1.0f - sharpness);
  const V u = x / pitch;
  if (type == kFormApertureGrille) return MaskCellOf<L>{FracOf<L>(u), L::C(0.8f + 0.2f * sharpness), 0.1665f, s};
  const V v = y / pitch;
  if (type == kFormSlotMask) {
    const V row = L::Floor(v);
    const V f = FracOf<L>(u);
    // fmod(f + 0.5, 1): f lies in 0..1 (or is NaN), so the sum in 0.5..1.5 loses exactly 1 from 1 up.
    const V shifted = f + L::C(0.5f);
    const V wrapped = L::Select(L::Ge(shifted, L::C(1.0f)), shifted - L::C(1.0f), shifted);
    return MaskCellOf<L>{L::Select(L::OddRow(row), wrapped, f),
                         SmoothstepOf<L>(0.45f, 0.40f, L::Abs(v - row - L::C(0.5f))), 0.1665f, s};
  }
  const V vd = L::C(1.1547f) * v;
  const V row = L::Floor(vd);
  const V uShifted = L::Select(L::OddRow(row), u + L::C(0.5f), u);
  return MaskCellOf<L>{FracOf<L>(uShifted), SmoothstepOf<L>(0.48f, 0.40f, L::Abs(vd - row - L::C(0.5f))), 0.3f, s};
}

// One phosphor's weight (channel 0 red at 0.166 of the cell, 1 green at 0.5,
// 2 blue at 0.833; red and blue measured across the cell edge too): 1 inside
// w − s of its centre, 0 beyond w + s; times the row factor.
template <class L>
KOVA_MASK_FORM_INLINE typename L::V MaskPatternWeightOf(int32_t type, typename L::V x, typename L::V y, typename L::V pitch,
                                         float sharpness, int32_t channel) {
  using V = typename L::V;
  const MaskCellOf<L> c = MaskCellAtOf<L>(type, x, y, pitch, sharpness);
  const float at = channel == 0 ? 0.166f : channel == 1 ? 0.5f : 0.833f;
  V d = L::Abs(c.f - L::C(at));
  if (channel != 1) d = L::Select(L::Gt(d, L::C(0.5f)), L::C(1.0f) - d, d);
  return SmoothstepOf<L>(c.w + c.s, c.w - c.s, d) * c.k;
}

// One viewer grid's three sub-pixels (layout 0 stripes, 1 staggered), each the
// weight of its own colour at its offset (in viewer pitches, shifted by the
// phase and turned by the angle of cosine ca and sine sa).
template <class L>
KOVA_MASK_FORM_INLINE void MaskMoireGridOf(int32_t layout, int32_t type, typename L::V x, typename L::V y, typename L::V pitch,
                            float sharpness, float viewerPitch, float ca, float sa, typename L::V phaseX,
                            typename L::V phaseY, typename L::V out[3]) {
  using V = typename L::V;
  struct Offset {
    float x, y;
  };
  static constexpr Offset kStripes[3] = {{-0.31f, 0.0f}, {0.0f, 0.0f}, {0.31f, 0.0f}};
  static constexpr Offset kStaggered[3] = {{-0.18f, -0.10f}, {0.03f, 0.0f}, {0.22f, 0.10f}};
  const Offset* offsets = layout == 1 ? kStaggered : kStripes;
  // Written out, so that each sub-pixel's colour is a constant in its weight.
#pragma GCC unroll 3
  for (int32_t i = 0; i < 3; ++i) {
    const V ox = phaseX + L::C(offsets[i].x * viewerPitch);
    const V oy = phaseY + L::C(offsets[i].y * viewerPitch);
    const V rx = ox * L::C(ca) - oy * L::C(sa);
    const V ry = ox * L::C(sa) + oy * L::C(ca);
    out[i] = MaskPatternWeightOf<L>(type, x + rx, y + ry, pitch, sharpness, i);
  }
}

// The mask's weight for each colour at its own gun (positions in mask cells).
template <class L>
struct MaskWeightsOf {
  typename L::V r, g, b;
};

// The guns' positions in mask cells: green at (x, y)/pe; red at (x + proX + cx,
// y + proY + cy)/pe; blue at (x − (proX + cx), y − (proY + cy))/pe.
template <class L>
struct MaskGunsOf {
  typename L::V rx, ry, gx, gy, bx, by;
};

template <class L>
inline MaskGunsOf<L> MaskGunPositionsOf(typename L::V x, typename L::V y, float proX, float proY, float cx, float cy,
                                        typename L::V pe) {
  return MaskGunsOf<L>{(x + L::C(proX) + L::C(cx)) / pe, (y + L::C(proY) + L::C(cy)) / pe,
                       x / pe,
                       y / pe,
                       (x - L::C(proX + cx)) / pe,
                       (y - L::C(proY + cy)) / pe};
}

// Aperture grille (2) as is; dot triad (1) and slot mask (3) shift a gun's x by
// half a cell where the floor of its y is odd; any other type gives 1, 1, 1.
template <class L>
KOVA_MASK_FORM_INLINE MaskWeightsOf<L> MaskWeightsAtGunsOf(int32_t type, float sharpness, const MaskGunsOf<L>& guns) {
  using V = typename L::V;
  V rx = guns.rx, gx = guns.gx, bx = guns.bx;
  const V ry = guns.ry, gy = guns.gy, by = guns.by;
  if (type != kFormApertureGrille && type != kFormDotTriad && type != kFormSlotMask)
    return MaskWeightsOf<L>{L::C(1.0f), L::C(1.0f), L::C(1.0f)};
  if (type != kFormApertureGrille) {
    auto rowShifted = [](V x, V y) { return L::Select(L::OddRow(L::Floor(y)), x + L::C(0.5f), x); };
    rx = rowShifted(rx, ry);
    gx = rowShifted(gx, gy);
    bx = rowShifted(bx, by);
  }
  const V one = L::C(1.0f);
  return MaskWeightsOf<L>{MaskPatternWeightOf<L>(type, rx, ry, one, sharpness, 0),
                          MaskPatternWeightOf<L>(type, gx, gy, one, sharpness, 1),
                          MaskPatternWeightOf<L>(type, bx, by, one, sharpness, 2)};
}

// w = w·(1 − f) + f + extra, limited to 1 when limitToOne.
template <class L>
inline void LiftMaskWeightsOf(MaskWeightsOf<L>& w, typename L::V f, typename L::V extra, bool limitToOne) {
  using V = typename L::V;
  const V h = L::C(1.0f) - f;
  for (V* c : {&w.r, &w.g, &w.b}) {
    const V v = *c * h + f + extra;
    *c = limitToOne ? MinOf<L>(L::C(1.0f), v) : v;
  }
}

// The mask model (1 Classic, 3 Grayscale, otherwise Realistic) with the
// compensation gain, multiplied before the mixed weight unless mixedFirst;
// each channel then limited to 1.
template <class L>
inline void ApplyMaskModelOf(int32_t model, typename L::V comp, const MaskWeightsOf<L>& w, bool mixedFirst,
                             typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  auto mixed = [&](V c, V v) { return mixedFirst ? c * v * comp : c * comp * v; };
  if (model == 1 || model == 3) {
    const V v = model == 1 ? (w.r + w.g + w.b) / L::C(3.0f) : L709Of<L>(w.r, w.g, w.b);
    R = mixed(R, v);
    G = mixed(G, v);
    B = mixed(B, v);
  } else {
    R = R * comp * w.r;
    G = G * comp * w.g;
    B = B * comp * w.b;
  }
  R = MinOf<L>(L::C(1.0f), R);
  G = MinOf<L>(L::C(1.0f), G);
  B = MinOf<L>(L::C(1.0f), B);
}

// The moire's values that hang on the frame alone: the two viewer pitches, the
// visibility at the render's scale, the grids' drift and the phase offsets.
struct MoireFrameTerms {
  float vpA, vpB, vis, offX, offY, cellA, cellB, sinTime, sharpness;
  MoireDrift drift;
};

inline MoireFrameTerms MoireFrameTermsOf(const KOVARenderContext& ctx, int32_t outW, int32_t outH, float scale,
                                         const MoireDrift& drift) {
  MoireFrameTerms m;
  const float W = float(outW), Hgt = float(outH);
  m.vpA = std::min(4.0f, std::max(0.85f, W / 1080.0f));
  m.vpB = std::min(4.5f, std::max(0.95f, W / 1179.0f));
  m.vis = scale <= 1.5f ? 1.0f : std::max(0.0f, 1.0f - (scale - 1.5f));
  m.offX = 0.173f * W;
  m.offY = 0.067f * Hgt;
  m.cellA = std::max(1.0f, m.vpA);
  m.cellB = std::max(1.0f, m.vpB);
  m.sinTime = 0.31f * drift.t;
  m.sharpness = float(ctx.maskSharpness);
  m.drift = drift;
  return m;
}

// The moire's values that hang on the mask-pattern y alone: the two grids'
// phases across y (of the cells' fraction fy = frac((y + offY)/cellB): fy ×
// vpA, frac(fy + 0.19) × vpB) and the second grid's weight 0.42 + 0.08 ×
// sin(0.0013 y + 0.31 t). A caller whose pixels share a row works them out once.
template <class L>
struct MoireRowTermsOf {
  typename L::V phaseYA, phaseYB, weightB;
};

template <class L>
inline MoireRowTermsOf<L> MoireRowTermsAt(const MoireFrameTerms& m, typename L::V y) {
  const typename L::V fy = FracOf<L>((y + L::C(m.offY)) / L::C(m.cellB));
  return MoireRowTermsOf<L>{fy * L::C(m.vpA), FracOf<L>(fy + L::C(0.19f)) * L::C(m.vpB),
                            L::C(0.42f) + L::C(0.08f) * L::Sin(L::C(0.0013f) * y + L::C(m.sinTime))};
}

// The alias of the mask against two drifting viewer grids added to r, g, b (at
// most 0.22 either way), which end in 0..1. x, y: the mask-pattern position;
// pitch: the effective mask pitch; base: the weights already applied; detail:
// local luma detail; lum: the pixel's luminance; row: the row terms at y when
// the caller has them (else worked out here). Lanes whose strength is zero
// add exactly nothing; the grids are drawn only when some lane needs them.
template <class L>
KOVA_MASK_FORM_INLINE void ApplyMaskMoireOf(int32_t type, const MoireFrameTerms& m, typename L::V x, typename L::V y,
                             typename L::V pitch, const MaskWeightsOf<L>& base, typename L::V detail,
                             typename L::V lum, typename L::V& r, typename L::V& g, typename L::V& b,
                             const MoireRowTermsOf<L>* row = nullptr) {
  using V = typename L::V;
  const V da = pitch / L::C(m.vpA) - L::C(2.0f), db = pitch / L::C(m.vpB) - L::C(2.0f);
  const V nyq = MaxOf<L>(L::Exp(L::Neg(da * da) / L::C(2.8f)), L::Exp(L::Neg(db * db) / L::C(2.8f)));
  const V strength = (L::C(0.18f) + L::C(0.52f) * nyq) * lum * (L::C(0.35f) + L::C(0.65f) * lum) *
                     MinOf<L>(L::C(1.0f), L::C(0.15f) + L::C(1.4f) * detail) * L::C(m.vis);

  V add[3] = {L::C(0.0f), L::C(0.0f), L::C(0.0f)};
  const typename L::M drawn = L::Ne(strength, L::C(0.0f));
  if (L::AnyTrue(drawn)) {
    const MoireRowTermsOf<L> rowAt = row ? *row : MoireRowTermsAt<L>(m, y);
    const V fx = FracOf<L>((x + L::C(m.offX)) / L::C(m.cellA));
    V a[3], bb[3];
    MaskMoireGridOf<L>(0, type, x, y, pitch, m.sharpness, m.vpA, m.drift.cosA, m.drift.sinA, fx * L::C(m.vpA),
                       rowAt.phaseYA, a);
    MaskMoireGridOf<L>(1, type, x, y, pitch, m.sharpness, m.vpB, m.drift.cosB, m.drift.sinB,
                       FracOf<L>(fx + L::C(0.37f)) * L::C(m.vpB), rowAt.phaseYB, bb);

    const V wB = rowAt.weightB;
    const V wA = L::C(1.0f) - wB;
    V view[3];
    for (int c = 0; c < 3; ++c) view[c] = wA * a[c] + wB * bb[c];
    const V vy = L709Of<L>(view[0], view[1], view[2]);
    const V filtered[3] = {vy + L::C(0.58f) * (view[0] - vy), vy + L::C(0.46f) * (view[1] - vy),
                           vy + L::C(0.58f) * (view[2] - vy)};
    const V baseOf[3] = {base.r, base.g, base.b};
    const V mean = MaxOf<L>(L::C(0.22f), L709Of<L>(base.r, base.g, base.b));
    for (int c = 0; c < 3; ++c)
      add[c] = L::Select(drawn, ClampOf<L>((filtered[c] - baseOf[c]) / mean * strength, -0.22f, 0.22f), add[c]);
  }
  r = Clamp01Of<L>(r + add[0]);
  g = Clamp01Of<L>(g + add[1]);
  b = Clamp01Of<L>(b + add[2]);
}

// (|curvature|·r2·0.00008 + 1)·max(1, maskPitch): the pitch grows towards the
// tube edge; r2 is the squared tube radius.
template <class L>
inline typename L::V EffectiveMaskPitchOf(const KOVARenderContext& ctx, typename L::V r2) {
  return (L::C(std::fabs(float(ctx.curvature))) * r2 * L::C(0.00008f) + L::C(1.0f)) *
         L::C(std::max(1.0f, float(ctx.maskPitch)));
}

// The phosphor mask at a place: fill min(0.95, L^1.2 × (bloom × 1.6 + 0.4)),
// the pitch growing with r2, the guns with the static convergence (proX, proY)
// and the dynamic one (cx, cy), weights lifted by 0.8 of the fill plus bloom ×
// 0.05 × L + 0.02 (at most 1), the moire, and the model with the compensation
// (1 − 0.8 fill) × 1.5 + 1.
// type: the context's mask type (maskType), which the caller may name as a
// constant; row: the moire's row terms at y when the caller has them.
template <class L>
KOVA_MASK_FORM_INLINE void ApplyPhosphorMaskAtOf(const KOVARenderContext& ctx, int32_t type, const MoireFrameTerms& m, float cx,
                                  float cy, typename L::V x, typename L::V y, typename L::V r2, typename L::V detail,
                                  bool mixedFirst, typename L::V& R, typename L::V& G, typename L::V& B,
                                  const MoireRowTermsOf<L>* row = nullptr) {
  using V = typename L::V;
  const float bloom = float(ctx.bloom) / 100.0f;
  const V L0 = L709Of<L>(R, G, B);
  const V fill = MinOf<L>(L::C(0.95f), L::Pow(L0, 1.2f) * L::C(bloom * 1.6f + 0.4f));
  const V pe = EffectiveMaskPitchOf<L>(ctx, r2);
  MaskWeightsOf<L> w = MaskWeightsAtGunsOf<L>(
      type, float(ctx.maskSharpness),
      MaskGunPositionsOf<L>(x, y, float(ctx.proConvX), float(ctx.proConvY), cx, cy, pe));

  const V f = fill * L::C(0.8f);
  LiftMaskWeightsOf<L>(w, f, L::C(bloom * 0.05f) * L0 + L::C(0.02f), true);

  ApplyMaskMoireOf<L>(type, m, x, y, pe, w, detail, L0, R, G, B, row);
  ApplyMaskModelOf<L>(ctx.maskModel, (L::C(1.0f) - f) * L::C(1.5f) + L::C(1.0f), w, mixedFirst, R, G, B);
}

// The 16-bit kernel's mask at a place: fill min(0.9, (bloom × 1.2 + 0.3) × L),
// the pitch growing with r2, the guns with the dynamic convergence (cx, cy)
// only, the weights lifted by 0.8 of the fill without extra or limit, the
// moire, and the model with the compensation (1 − 0.8 fill) × 1.5 + 1 first;
// row: the moire's row terms at y when the caller has them.
template <class L>
inline void ApplyPhosphorMask16Of(const KOVARenderContext& ctx, const MoireFrameTerms& m, float cx, float cy,
                                  typename L::V x, typename L::V y, typename L::V r2, typename L::V detail,
                                  typename L::V& R, typename L::V& G, typename L::V& B,
                                  const MoireRowTermsOf<L>* row = nullptr) {
  using V = typename L::V;
  const V L0 = L709Of<L>(R, G, B);
  const V fill = MinOf<L>(L::C(0.9f), L::C(float(ctx.bloom) / 100.0f * 1.2f + 0.3f) * L0);
  const V pe = EffectiveMaskPitchOf<L>(ctx, r2);
  MaskWeightsOf<L> w = MaskWeightsAtGunsOf<L>(ctx.maskType, float(ctx.maskSharpness),
                                              MaskGunPositionsOf<L>(x, y, 0.0f, 0.0f, cx, cy, pe));
  const V f = fill * L::C(0.8f);
  LiftMaskWeightsOf<L>(w, f, L::C(0.0f), false);
  ApplyMaskMoireOf<L>(ctx.maskType, m, x, y, pe, w, detail, L0, R, G, B, row);
  ApplyMaskModelOf<L>(ctx.maskModel, (L::C(1.0f) - f) * L::C(1.5f) + L::C(1.0f), w, false, R, G, B);
}

}  // namespace KOVA_MASK_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_MASK_FORM_NAMESPACE
#undef KOVA_MASK_FORM_INLINE

#endif  // KOVA_PHOSPHOR_MASK_FORM_TOGGLE
