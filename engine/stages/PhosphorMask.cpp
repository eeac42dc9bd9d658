#include "engine/stages/PhosphorMask.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/MaskPattern.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"

namespace kova {

namespace {

constexpr int32_t kDotTriad = 1;
constexpr int32_t kApertureGrille = 2;
constexpr int32_t kSlotMask = 3;

// Half a cell to the right on rows whose floor is odd.
inline float RowShifted(float x, float y) { return (FloorToInt32(y) & 1) ? x + 0.5f : x; }

}  // namespace

float EffectiveMaskPitch(const KOVARenderContext& ctx, float r2) {
  return (std::fabs(float(ctx.curvature)) * r2 * 0.00008f + 1.0f) * std::max(1.0f, float(ctx.maskPitch));
}

void ConvergenceOffset(const KOVARenderContext& ctx, float tBase, float* cx, float* cy) {
  *cx = *cy = 0.0f;
  const float strength = float(ctx.convStrength);
  if (!(std::fabs(strength) > 0.0001f)) return;
  const float speed = float(ctx.convSpeed);
  const float b = speed > 0.0001f ? std::sin(tBase * speed * kTwoPi) : 1.0f;
  const float a = float(ctx.convAngle) * kPi / 180.0f;
  *cx = std::cos(a) * strength * b;
  *cy = std::sin(a) * strength * b;
}

MaskGuns MaskGunPositions(float x, float y, float proX, float proY, float cx, float cy, float pe) {
  return MaskGuns{(x + proX + cx) / pe, (y + proY + cy) / pe, x / pe, y / pe, (x - (proX + cx)) / pe,
                  (y - (proY + cy)) / pe};
}

MaskWeights MaskWeightsAtGuns(int32_t type, float sharpness, const MaskGuns& guns) {
  MaskWeights w{1.0f, 1.0f, 1.0f};
  if (type != kApertureGrille && type != kDotTriad && type != kSlotMask) return w;
  const bool shift = type != kApertureGrille;
  const float rx = shift ? RowShifted(guns.rx, guns.ry) : guns.rx;
  const float gx = shift ? RowShifted(guns.gx, guns.gy) : guns.gx;
  const float bx = shift ? RowShifted(guns.bx, guns.by) : guns.bx;
  w.r = MaskPatternWeight(type, rx, guns.ry, 1.0f, sharpness, 0);
  w.g = MaskPatternWeight(type, gx, guns.gy, 1.0f, sharpness, 1);
  w.b = MaskPatternWeight(type, bx, guns.by, 1.0f, sharpness, 2);
  return w;
}

void LiftMaskWeights(MaskWeights& w, float f, float extra, bool limitToOne) {
  const float h = 1.0f - f;
  for (float* c : {&w.r, &w.g, &w.b}) {
    const float v = *c * h + f + extra;
    *c = limitToOne ? std::min(1.0f, v) : v;
  }
}

void ApplyMaskModel(int32_t model, float comp, const MaskWeights& w, MaskGainOrder order, float& R, float& G,
                    float& B) {
  const bool mixedFirst = order == MaskGainOrder::kMixedWeightFirst;
  auto mixed = [&](float c, float v) { return mixedFirst ? c * v * comp : c * comp * v; };
  if (model == 1) {
    const float v = (w.r + w.g + w.b) / 3.0f;
    R = mixed(R, v);
    G = mixed(G, v);
    B = mixed(B, v);
  } else if (model == 3) {
    const float v = 0.2126f * w.r + 0.7152f * w.g + 0.0722f * w.b;
    R = mixed(R, v);
    G = mixed(G, v);
    B = mixed(B, v);
  } else {
    R = R * comp * w.r;
    G = G * comp * w.g;
    B = B * comp * w.b;
  }
  R = std::min(1.0f, R);
  G = std::min(1.0f, G);
  B = std::min(1.0f, B);
}

void ApplyPhosphorMaskAt(const KOVARenderContext& ctx, PixelState& s, const MaskPlace& place, float detail,
                         MaskGainOrder order) {
  const float bloom = float(ctx.bloom) / 100.0f;
  const float L0 = L709(s.R, s.G, s.B);
  const float fill = std::min(0.95f, std::pow(L0, 1.2f) * (bloom * 1.6f + 0.4f));
  const float pe = EffectiveMaskPitch(ctx, place.r2);
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s.tBase, &cx, &cy);
  const MaskGuns guns = MaskGunPositions(place.x, place.y, float(ctx.proConvX), float(ctx.proConvY), cx, cy, pe);
  MaskWeights w = MaskWeightsAtGuns(ctx.maskType, float(ctx.maskSharpness), guns);

  const float f = fill * 0.8f;
  LiftMaskWeights(w, f, bloom * 0.05f * L0 + 0.02f, true);

  ApplyMaskMoire(ctx, place.w, place.h, place.x, place.y, place.scale, pe, w.r, w.g, w.b, detail, L0, &s.R, &s.G,
                 &s.B);
  ApplyMaskModel(ctx.maskModel, (1.0f - f) * 1.5f + 1.0f, w, order, s.R, s.G, s.B);
}

void ApplyPhosphorMask8(const KOVARenderContext& ctx, PixelState& s) {
  if (!PhosphorMaskOn(ctx)) return;
  const MaskPlace place{s.maskX, s.maskY, s.maskW, s.maskH, float(s.d), s.tubeR * s.tubeR};
  ApplyPhosphorMaskAt(ctx, s, place, LumaDetail(s.nL, s.nR, s.nU, s.nD), MaskGainOrder::kCompensationFirst);
}

void ApplyPhosphorMaskFloat(const KOVARenderContext& ctx, PixelState& s) {
  if (!PhosphorMaskOn(ctx)) return;
  const SourceCross c = SampleCross<KernelFloat>(ctx, s, s.fx, s.fy);
  const float r2 = s.tubeX * s.tubeX + s.tubeY * s.tubeY;
  const MaskPlace place{float(s.px), float(s.py), ctx.width, ctx.height, 1.0f, r2};
  ApplyPhosphorMaskAt(ctx, s, place, LumaDetail(c.l, c.r, c.u, c.d), MaskGainOrder::kMixedWeightFirst);
}

void ApplyPhosphorMask16(const KOVARenderContext& ctx, PixelState& s) {
  if (!PhosphorMaskOn(ctx)) return;
  const float L0 = L709(s.R, s.G, s.B);
  const float fill = std::min(0.9f, (float(ctx.bloom) / 100.0f * 1.2f + 0.3f) * L0);
  const float pe = EffectiveMaskPitch(ctx, s.tubeR * s.tubeR);
  float cx = 0.0f, cy = 0.0f;
  ConvergenceOffset(ctx, s.tBase, &cx, &cy);
  const MaskGuns guns = MaskGunPositions(s.maskX, s.maskY, 0.0f, 0.0f, cx, cy, pe);
  MaskWeights w = MaskWeightsAtGuns(ctx.maskType, float(ctx.maskSharpness), guns);

  const float edge = LumaDetail(s.nL, s.nR, s.nU, s.nD);
  const float f = fill * 0.8f;
  LiftMaskWeights(w, f, 0.0f, false);

  ApplyMaskMoire(ctx, ctx.width, ctx.height, s.maskX, s.maskY, float(s.d), pe, w.r, w.g, w.b, edge, L0, &s.R, &s.G,
                 &s.B);
  ApplyMaskModel(ctx.maskModel, (1.0f - f) * 1.5f + 1.0f, w, MaskGainOrder::kCompensationFirst, s.R, s.G, s.B);
}

}  // namespace kova
