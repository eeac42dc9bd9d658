#include "engine/stages/GlassReflection.h"

#include "engine/base/Samplers.h"
#include "engine/base/TrailSampler.h"
#include "engine/formats/WorldAccess.h"

namespace kova {

namespace {

// A float channel that is not finite counts as 0.
float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

}  // namespace

void ApplyPersistenceFloor(const KOVARenderContext& ctx, PixelState& s) {
  const float k = float(ctx.persistence) / 100.0f;
  if (!ctx.trailValid || !(k > 0.001f)) return;
  float tr, tg, tb;
  SampleEarlierFrames(&ctx, float(s.px), float(s.py), &tr, &tg, &tb);
  s.R = std::max(s.R, tr * k);
  s.G = std::max(s.G, tg * k);
  s.B = std::max(s.B, tb * k);
}

GlassTilt GlassTiltOf(const KOVARenderContext& ctx, const PixelState& s) {
  const float a = GlassTiltRadians(ctx.glassTilt);
  const float p = TiltSine(ctx.preparedConstants, a) * s.ny + TiltCosine(ctx.preparedConstants, a) * s.nx;
  const float o = std::max(0.0f, 1.0f - std::fabs(p));
  const float fl = RefreshFlickerSine(ctx.preparedConstants, s.fieldRate, s.t);
  return GlassTilt{p, o * o * o, fl, std::sqrt(s.nx * s.nx + s.ny * s.ny)};
}

void ApplyPhosphorTint(const KOVARenderContext& ctx, PixelState& s) {
  const float L = L709(s.R, s.G, s.B);
  switch (ctx.phosphorType) {
    case 1: {
      const float powers[3] = {vmath::Pow(s.R, kP22Powers[0]), vmath::Pow(s.G, kP22Powers[1]),
                               vmath::Pow(s.B, kP22Powers[2])};
      ApplyP22CurveWith(s, powers);
      break;
    }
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

void ApplyP22CurveWith(PixelState& s, const float powers[3]) {
  s.R = powers[0] * 1.05f;
  s.G = powers[1] * 1.02f;
  s.B = powers[2] * 0.95f;
}

void ApplyDegaussTint(const KOVARenderContext& ctx, PixelState& s) {
  if (!(ctx.deGaussState > 0.0)) return;
  const float m = float(ctx.deGaussState) / 100.0f;
  const float v = std::sin(s.t * 200.0f) * m * std::exp(-3.0f * m);
  s.R = Clamp01(s.R + 0.5f * v);
  s.G = Clamp01(s.G - 0.5f * v);
  s.B = Clamp01(s.B + 0.25f * v);
}

void AddReflectionMap(const KOVARenderContext& ctx, PixelState& s, float sr) {
  const PF_EffectWorld* layer = ctx.reflWorld;
  if (!layer) return;
  const float z = (s.tubeR * s.tubeR * 0.9f + 0.1f) * sr;
  if (!(z > 0.001f) || !WorldHasPixels(layer)) return;
  const float x = (s.tubeX * 0.5f + 0.5f) * float(layer->width);
  const float y = (s.tubeY * 0.5f + 0.5f) * float(layer->height);
  float r = 0.0f, g = 0.0f, b = 0.0f;
  WithDepth(ReadDepthOf(uint32_t(ctx.reflFormat), *layer), [&](auto d) {
    using D = decltype(d);
    const typename D::Pixel p = SampleBilinear<D>(layer, layer->width, layer->height, x, y);
    r = Finite(D::ToUnit(p.red));
    g = Finite(D::ToUnit(p.green));
    b = Finite(D::ToUnit(p.blue));
  });
  s.R += r * z;
  s.G += g * z;
  s.B += b * z;
}

void AddReflectivityBand(PixelState& s, float rf, const GlassTilt& gt) {
  const float v = gt.band * rf * 0.25f * (gt.fl * 0.03f + 1.0f);
  if (!(v > 0.0f)) return;
  s.R = std::min(1.0f, s.R + v);
  s.G = std::min(1.0f, s.G + v);
  s.B = std::min(1.0f, s.B + v);
}

}  // namespace kova
