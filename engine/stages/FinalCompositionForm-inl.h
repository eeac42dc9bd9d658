// The final composition's per-pixel arithmetic written once over a lane type:
// the edge shading, the glass speckle, the scratch glints' light, the
// phosphor's own colour and the screen-mask multiply. `L` supplies V, M, I, C,
// Lt, Gt, Select, Clamp01, ToFloat and H(ctx, I a, I b, c) (the kernel's hash).
// L709Of<L> is PhosphorMaskForm-inl.h's; the Rec. 601 luma is L601Of of the
// YIQ formulas, included in the lane form's namespace. The one-float lane
// (ScalarHashLane) is what the one-pixel forms of FinalComposition.h run; the
// lane form (engine/lanes/FinalCompositionLanes.cpp) gives the same bits in
// every lane.
//
// Included once per Highway target, as GlassReflectionForm-inl.h is.
#if defined(KOVA_FINAL_COMPOSITION_FORM_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_FINAL_COMPOSITION_FORM_TOGGLE
#undef KOVA_FINAL_COMPOSITION_FORM_TOGGLE
#else
#define KOVA_FINAL_COMPOSITION_FORM_TOGGLE
#endif

#include <cstdint>

#include "engine/base/PixelShared.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PhosphorMaskForm-inl.h"

#if defined(HWY_NAMESPACE)
#define KOVA_FINAL_COMPOSITION_FORM_NAMESPACE HWY_NAMESPACE
#else
#define KOVA_FINAL_COMPOSITION_FORM_NAMESPACE scalar_form
#endif

namespace kova {
namespace KOVA_FINAL_COMPOSITION_FORM_NAMESPACE {

// The edge shading at column px: u = px / width; the columns with u < 0.02 ×
// left, those with u > 0.98 × right; every channel clamped to 0..1.
template <class L>
inline void EdgeShadingOf(float width, float left, float right, typename L::V px, typename L::V& R,
                          typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V u = px / L::C(width);
  V b = L::Select(L::Lt(u, L::C(0.02f)), L::C(left), L::C(1.0f));
  b = L::Select(L::Gt(u, L::C(0.98f)), b * L::C(right), b);
  R = L::Clamp01(b * R);
  G = L::Clamp01(b * G);
  B = L::Clamp01(b * B);
}

// The glass speckle at (x, y): where the draw n = H(x, y, 1234) is above 0.5,
// a = dirt × (n − 0.5) × 2 (dirt = glassDirt / 100); the colour × (1 − 0.8 a ×
// gain) plus its Rec. 709 luma × a × 3 × gain × (0.9, 0.85, 0.8).
template <class L>
inline void GlassSpeckleOf(const KOVARenderContext& ctx, float dirt, float gain, typename L::I x, typename L::I y,
                           typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  const V n = L::H(ctx, x, y, 1234);
  const typename L::M on = L::Gt(n, L::C(0.5f));
  const V a = L::C(dirt) * (n - L::C(0.5f)) * L::C(2.0f);
  const V k = L::C(1.0f) - L::C(0.8f) * a * L::C(gain);
  const V sv = L709Of<L>(R, G, B) * a * L::C(3.0f) * L::C(gain);
  R = L::Select(on, k * R + L::C(0.9f) * sv, R);
  G = L::Select(on, k * G + L::C(0.85f) * sv, G);
  B = L::Select(on, k * B + L::C(0.8f) * sv, B);
}

// The scratch glints' light: add on every channel where lit.
template <class L>
inline void ScratchGlintLightOf(typename L::M lit, float add, typename L::V& R, typename L::V& G,
                                typename L::V& B) {
  R = L::Select(lit, R + L::C(add), R);
  G = L::Select(lit, G + L::C(add), G);
  B = L::Select(lit, B + L::C(add), B);
}

// The phosphor's own colour by type from the Rec. 601 luma Y: 2 P31 green
// (0.15, 1.1, 0.2) Y, 3 P4 grey Y, 4 amber (1, 0.75, 0.1) Y, 5 white P4
// (0.95, 1, 1.05) Y; other types leave the colour.
template <class L>
inline void PhosphorColourOf(int32_t type, typename L::V& R, typename L::V& G, typename L::V& B) {
  using V = typename L::V;
  if (type < 2 || type > 5) return;
  const V Y = L601Of(R, G, B);
  switch (type) {
    case 2:
      R = L::C(0.15f) * Y;
      G = L::C(1.1f) * Y;
      B = L::C(0.2f) * Y;
      break;
    case 3:
      R = G = B = Y;
      break;
    case 4:
      R = Y;
      G = L::C(0.75f) * Y;
      B = L::C(0.1f) * Y;
      break;
    default:
      R = L::C(0.95f) * Y;
      G = Y;
      B = L::C(1.05f) * Y;
      break;
  }
}

// The screen-mask multiply: every channel × cover.
template <class L>
inline void ScreenMaskMultiplyOf(typename L::V cover, typename L::V& R, typename L::V& G, typename L::V& B) {
  R = R * cover;
  G = G * cover;
  B = B * cover;
}

}  // namespace KOVA_FINAL_COMPOSITION_FORM_NAMESPACE
}  // namespace kova

#undef KOVA_FINAL_COMPOSITION_FORM_NAMESPACE

#endif  // KOVA_FINAL_COMPOSITION_FORM_TOGGLE
