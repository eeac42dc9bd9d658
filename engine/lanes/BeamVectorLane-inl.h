// The vector lane of the beam groups' written-once formulas (the beam skirt,
// the diffusion, the RF colour and the Gaussian's sum): every operation lane
// by lane as their one-float lanes do it, the exp, pow, sin and cos the lane
// form of the budgeted maths. Included once per Highway target inside
// HWY_BEFORE_NAMESPACE, after engine/kernels/PixelSpans.h, hwy/highway.h and
// VectorMath-inl.h.
#if defined(KOVA_BEAM_VECTOR_LANE_TOGGLE) == defined(HWY_TARGET_TOGGLE)
#ifdef KOVA_BEAM_VECTOR_LANE_TOGGLE
#undef KOVA_BEAM_VECTOR_LANE_TOGGLE
#else
#define KOVA_BEAM_VECTOR_LANE_TOGGLE
#endif

namespace kova {
namespace HWY_NAMESPACE {

// At most a span's width of lanes.
using BeamTag = hwy::HWY_NAMESPACE::CappedTag<float, kPixelSpanWidth>;

struct BeamVectorLane {
  using V = hwy::HWY_NAMESPACE::Vec<BeamTag>;
  using M = hwy::HWY_NAMESPACE::Mask<BeamTag>;
  static HWY_INLINE V C(float c) { return hwy::HWY_NAMESPACE::Set(BeamTag(), c); }
  static HWY_INLINE V Abs(V v) { return hwy::HWY_NAMESPACE::Abs(v); }
  static HWY_INLINE M Lt(V a, V b) { return hwy::HWY_NAMESPACE::Lt(a, b); }
  static HWY_INLINE M Gt(V a, V b) { return hwy::HWY_NAMESPACE::Gt(a, b); }
  static HWY_INLINE V Select(M m, V yes, V no) { return hwy::HWY_NAMESPACE::IfThenElse(m, yes, no); }
  static HWY_INLINE V Exp(V v) { return vmath::Exp(BeamTag(), v); }
  static HWY_INLINE V Pow(V v, float e) { return vmath::Pow(BeamTag(), v, C(e)); }
  static HWY_INLINE V Sin(V v) { return vmath::Sin(BeamTag(), v); }
  static HWY_INLINE V Cos(V v) { return vmath::Cos(BeamTag(), v); }
};

}  // namespace HWY_NAMESPACE
}  // namespace kova

#endif  // KOVA_BEAM_VECTOR_LANE_TOGGLE
