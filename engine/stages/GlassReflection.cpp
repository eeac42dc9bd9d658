/*
 * Changes a pixel's colour as glass in front of the tube would, each step working on the s.R, s.G
 * and s.B left by the one before, so their order matters. The tilt's sine and cosine and the
 * degauss wobble do not depend on the pixel's position and are worked out apart, so a caller can
 * reuse them. The reflectivity band needs a GlassTilt made first by GlassTiltOf or GlassTiltWith.
 */
#include "engine/stages/GlassReflection.h"

#include "engine/stages/GlassReflectionScalarLane.h"

#include "engine/base/Samplers.h"
#include "engine/base/TrailSampler.h"
#include "engine/formats/WorldAccess.h"

namespace kova {

namespace {

// A float channel that is not finite counts as 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void ApplyPersistenceFloor(const KOVARenderContext& ctx, PixelState& s) {
  if (!PersistenceFloorOn(ctx)) return;
  const float k = float(ctx.persistence) / 100.0f;
  float tr, tg, tb;
  SampleEarlierFrames(&ctx, float(s.px), float(s.py), &tr, &tg, &tb);
  // With persistence at 50 and an earlier value of 0.8 the floor is 0.4: a channel at 0.3 rises to
  // it, one at 0.6 stays.
  s.R = std::max(s.R, tr * k);
  s.G = std::max(s.G, tg * k);
  s.B = std::max(s.B, tb * k);
}

GlassTiltAngle GlassTiltAngleOf(const KOVARenderContext& ctx) {
  const float a = GlassTiltRadians(ctx.glassTilt);
  return GlassTiltAngle{TiltSine(ctx.preparedConstants, a), TiltCosine(ctx.preparedConstants, a)};
}

GlassTilt GlassTiltWith(const GlassTiltAngle& tilt, float fl, const PixelState& s) {
  const auto t = scalar_form::GlassTiltLanes<GlassScalarLane<Kernel8>>(tilt.ts, tilt.tc, s.nx, s.ny);
  return GlassTilt{t.p, t.band, fl, t.rr};
}

GlassTilt GlassTiltOf(const KOVARenderContext& ctx, const PixelState& s) {
  return GlassTiltWith(GlassTiltAngleOf(ctx), RefreshFlickerSine(ctx.preparedConstants, s.fieldRate, s.t), s);
}

void ApplyPhosphorTint(const KOVARenderContext& ctx, PixelState& s) {
  // Luma is taken before the switch overwrites any channel it is built from.
  const float L = L709(s.R, s.G, s.B);
  switch (ctx.phosphorType) {
    case 1:
      scalar_form::P22CurveOf<GlassScalarLane<Kernel8>>(s.R, s.G, s.B);
      break;
    case 2:
      s.R = 0.2f * L;
      s.G = 1.2f * L;
      s.B = 0.15f * L;
      break;
    case 3:
      s.R = s.G = 0.95f * L;
      s.B = 1.05f * L;
      break;
    default:
      break;
  }
}

float DegaussWobble(const KOVARenderContext& ctx, float t) {
  const float m = float(ctx.deGaussState) / 100.0f;
  // The swing m × exp(−3m) is largest near m = 1/3, about 0.12, and only about 0.05 at m = 1.
  return std::sin(t * 200.0f) * m * std::exp(-3.0f * m);
}

void ApplyDegaussTint(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.deGaussState > 0.0)) return;
  ApplyDegaussTintWith(s, DegaussWobble(ctx, s.t));
}

void ApplyDegaussTintWith(PixelState& s, float v) {
  scalar_form::DegaussTintOf<GlassScalarLane<Kernel8>>(v, s.R, s.G, s.B);
}

void AddReflectionMap(const KOVARenderContext& ctx, PixelState& s, float sr) {
  const PF_EffectWorld* layer = ctx.reflWorld;
  if (!layer) return;
  // Grows from 0.1 × sr where tubeR is 0 to the full sr where it is 1.
  const float z = (s.tubeR * s.tubeR * 0.9f + 0.1f) * sr;
  if (!(z > 0.001f) || !WorldHasPixels(layer)) return;
  // Maps −1..1 onto the layer's width: tubeX 0 on a layer 1920 wide gives x = 960.
  const float x = (s.tubeX * 0.5f + 0.5f) * float(layer->width);
  const float y = (s.tubeY * 0.5f + 0.5f) * float(layer->height);
  float r = 0.0f, g = 0.0f, b = 0.0f;
  WithDepth(ReadDepthOf(uint32_t(ctx.reflFormat), *layer), [&](auto d) {
    using D = decltype(d);
    const typename D::Pixel p = SampleBilinear<D>(layer, layer->width, layer->height, x, y);
    // One NaN or infinite channel in the layer would otherwise carry into the pixel's sum.
    r = Finite(D::ToUnit(p.red));
    g = Finite(D::ToUnit(p.green));
    b = Finite(D::ToUnit(p.blue));
  });
  s.R += r * z;
  s.G += g * z;
  s.B += b * z;
}

void AddReflectivityBand(PixelState& s, float rf, const GlassTilt& gt) {
  scalar_form::AddReflectivityBandOf<GlassScalarLane<Kernel8>>(rf, gt.band, gt.fl, s.R, s.G, s.B);
}

}  // namespace kova
