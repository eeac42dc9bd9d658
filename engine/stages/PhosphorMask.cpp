/*
 * Applies the phosphor mask to one pixel by running the shared lane arithmetic with the one-float
 * lane, converting between the header's plain structs and the lane's own. The 8-bit and float
 * kernels each reduce their inputs to a place and a luma detail and meet in ApplyPhosphorMaskAt;
 * the 16-bit kernel calls a separate form. Each path works out the convergence offset and the
 * moire terms first, then rewrites s.R, s.G and s.B in place.
 */
#include "engine/stages/PhosphorMask.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/PhosphorMaskScalarLane.h"

namespace kova {

namespace {

using MaskLane = PhosphorMaskScalarLane;

MaskWeights WeightsOf(const scalar_form::MaskWeightsOf<MaskLane>& w) { return MaskWeights{w.r, w.g, w.b}; }

}  // namespace

float EffectiveMaskPitch(const KOVARenderContext& ctx, float r2) {
  return scalar_form::EffectiveMaskPitchOf<MaskLane>(ctx, r2);
}

void ConvergenceOffset(const KOVARenderContext& ctx, float tBase, float* cx, float* cy) {
  *cx = *cy = 0.0f;
  const float strength = float(ctx.convStrength);
  // The offset is already zero here, so returning early leaves both outputs defined. The negated
  // test also returns for a NaN strength, while a negative strength passes and points the offset
  // the opposite way.
  if (!(std::fabs(strength) > 0.0001f)) return;
  const float speed = float(ctx.convSpeed);
  // At speed 0.5, tBase 0.5 gives sin(π/2) = 1 and tBase 1.5 gives −1, a full swing to either
  // side. A zero or negative speed holds the offset at full strength.
  const float b = speed > 0.0001f ? std::sin(tBase * speed * kTwoPi) : 1.0f;
  const float a = float(ctx.convAngle) * kPi / 180.0f;
  *cx = std::cos(a) * strength * b;
  *cy = std::sin(a) * strength * b;
}

MaskGuns MaskGunPositions(float x, float y, float proX, float proY, float cx, float cy, float pe) {
  const auto g = scalar_form::MaskGunPositionsOf<MaskLane>(x, y, proX, proY, cx, cy, pe);
  return MaskGuns{g.rx, g.ry, g.gx, g.gy, g.bx, g.by};
}

MaskWeights MaskWeightsAtGuns(int32_t type, float sharpness, const MaskGuns& guns) {
  return WeightsOf(scalar_form::MaskWeightsAtGunsOf<MaskLane>(
      type, sharpness, {guns.rx, guns.ry, guns.gx, guns.gy, guns.bx, guns.by}));
}

void LiftMaskWeights(MaskWeights& w, float f, float extra, bool limitToOne) {
  // The lane form lifts in place, so it works on a copy that is then written back to w.
  scalar_form::MaskWeightsOf<MaskLane> lifted{w.r, w.g, w.b};
  scalar_form::LiftMaskWeightsOf<MaskLane>(lifted, f, extra, limitToOne);
  w = WeightsOf(lifted);
}

void ApplyMaskModel(int32_t model, float comp, const MaskWeights& w, MaskGainOrder order, float& R, float& G,
                    float& B) {
  scalar_form::ApplyMaskModelOf<MaskLane>(model, comp, {w.r, w.g, w.b}, order == MaskGainOrder::kMixedWeightFirst, R,
                                          G, B);
}

void ApplyPhosphorMaskAt(const KOVARenderContext& ctx, PixelState& s, const MaskPlace& place, float detail,
                         MaskGainOrder order) {
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s.tBase, &cx, &cy);
  const scalar_form::MoireFrameTerms m =
      scalar_form::MoireFrameTermsOf(ctx, place.w, place.h, place.scale, PreparedMoireDriftOf(ctx));
  scalar_form::ApplyPhosphorMaskAtOf<MaskLane>(ctx, ctx.maskType, m, cx, cy, place.x, place.y, place.r2, detail,
                                               order == MaskGainOrder::kMixedWeightFirst, s.R, s.G, s.B);
}

void ApplyPhosphorMask8(const KOVARenderContext& ctx, PixelState& s) {
  if (!PhosphorMaskOn(ctx)) return;
  // The moire sees the mask's own size here, not the context's width and height; a tubeR of 0.5
  // passes r2 = 0.25.
  const MaskPlace place{s.maskX, s.maskY, s.maskW, s.maskH, float(s.d), s.tubeR * s.tubeR};
  ApplyPhosphorMaskAt(ctx, s, place, LumaDetail(s.nL, s.nR, s.nU, s.nD), MaskGainOrder::kCompensationFirst);
}

void ApplyPhosphorMaskFloat(const KOVARenderContext& ctx, PixelState& s) {
  if (!PhosphorMaskOn(ctx)) return;
  // Sampled after the on/off test, so a pixel without a mask costs no reads.
  const SourceCross c = SampleCross<KernelFloat>(ctx, s, s.fx, s.fy);
  const float r2 = s.tubeX * s.tubeX + s.tubeY * s.tubeY;
  const MaskPlace place{float(s.px), float(s.py), ctx.width, ctx.height, 1.0f, r2};
  ApplyPhosphorMaskAt(ctx, s, place, LumaDetail(c.l, c.r, c.u, c.d), MaskGainOrder::kMixedWeightFirst);
}

void ApplyPhosphorMask16(const KOVARenderContext& ctx, PixelState& s) {
  if (!PhosphorMaskOn(ctx)) return;
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s.tBase, &cx, &cy);
  // The moire size comes from the context although the position is maskX, maskY; only the scale
  // follows s.d.
  const scalar_form::MoireFrameTerms m =
      scalar_form::MoireFrameTermsOf(ctx, ctx.width, ctx.height, float(s.d), PreparedMoireDriftOf(ctx));
  scalar_form::ApplyPhosphorMask16Of<MaskLane>(ctx, m, cx, cy, s.maskX, s.maskY, s.tubeR * s.tubeR,
                                               LumaDetail(s.nL, s.nR, s.nU, s.nD), s.R, s.G, s.B);
}

}  // namespace kova
