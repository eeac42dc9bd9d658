// The picture behind glass: the previous frame's persistence as a floor, the
// room reflected in the screen and a soft glare, the chosen phosphor's tint,
// the colour wobble of a degauss, dirt and scratches on the glass, the user's
// reflection-map layer mirrored in the screen, the bright band across tilted
// glass, and a fine grain.
//
// Written once over the render context and the pixel's state; the steps that
// hash are templates on the kernel traits K. The 16-bit kernel runs the
// reflectivity band on its own (GlassTiltOf and AddReflectivityBand).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/base/Smoothstep.h"
#include "engine/lanes/VectorMath.h"

namespace kova {

// Persistence floor, when trailValid and persistence / 100 > 0.001: each
// channel is at least the earlier frames' value at the pixel's own position × k.
void ApplyPersistenceFloor(const KOVARenderContext& ctx, PixelState& s);

// The glass amounts: reflectivity, surface reflection and glare, each / 100.
struct GlassAmounts {
  float rf, sr, sg;
};
inline GlassAmounts GlassAmountsOf(const KOVARenderContext& ctx) {
  return GlassAmounts{float(ctx.reflectivity) / 100.0f, float(ctx.surfReflection) / 100.0f,
                      float(ctx.surfGlare) / 100.0f};
}

// Position across the tilted glass p, the band max(0, 1 - |p|)³ around it, the
// refresh flicker fl at the field rate (unposterised t) and the screen radius rr.
struct GlassTilt {
  float p, band, fl, rr;
};
GlassTilt GlassTiltOf(const KOVARenderContext& ctx, const PixelState& s);

// The room mirrored in the glass (sr = surface reflection / 100 > 0.0001):
// a blotchy, slowly shimmering, slightly cool light, strongest at the centre.
// Its power and sine are the budgeted maths (engine/lanes/VectorMath.h); the
// pieces around them (the power's base, the shimmer's phase, and the rest
// given both) are for a span form that takes them in lanes.
inline float RoomReflectionBase(const GlassTilt& gt) { return std::max(0.0f, 1.0f - std::min(1.0f, gt.rr) * 0.85f); }
inline constexpr float kRoomReflectionPower = 1.9f;
inline float RoomShimmerPhase(const PixelState& s, const GlassTilt& gt) { return (s.t * 0.07f + gt.p * 0.17f) * kTwoPi; }

template <typename K>
inline void AddRoomReflectionWith(const KOVARenderContext& ctx, PixelState& s, float sr, float w, float shimmer) {
  const float h0 = K::H(ctx, TruncToInt32(s.nx * 24.0f), TruncToInt32(s.ny * 24.0f), 42);
  const float h1 = K::H(ctx, TruncToInt32(s.nx * 7.0f), TruncToInt32(s.ny * 7.0f), 77);
  const float room = w * (((h0 * 0.5f + 0.5f) * 0.65f + (h1 * 0.5f + 0.5f) * 0.35f) * 0.65f + 0.35f) * sr * 0.22f;
  const float sh = shimmer * 0.08f + 1.0f;
  const float cool = (1.0f - sh * 0.35f) * room;
  s.R = std::min(1.0f, s.R + sh * room * 0.85f + cool * 0.3f);
  s.G = std::min(1.0f, s.G + sh * room * 0.6f + cool * 0.4f);
  s.B = std::min(1.0f, s.B + sh * room * 0.3f + cool * 0.7f);
}

template <typename K>
inline void AddRoomReflection(const KOVARenderContext& ctx, PixelState& s, const GlassTilt& gt, float sr) {
  AddRoomReflectionWith<K>(ctx, s, sr, vmath::Pow(RoomReflectionBase(gt), kRoomReflectionPower),
                           vmath::Sin(RoomShimmerPhase(s, gt)));
}

// A soft glare on the glass (sg = surface glare / 100 > 0.0001), stronger on
// bright pixels, along the tilt and at the centre. Its two powers are the
// budgeted maths; the pieces around them as for the room reflection.
inline float SurfaceGlareCentreBase(const GlassTilt& gt) { return std::max(0.0f, 1.0f - std::min(1.0f, gt.rr)); }
inline float SurfaceGlareTiltBase(const GlassTilt& gt) { return std::max(0.0f, 1.0f - std::fabs(0.65f * gt.p)); }
inline constexpr float kSurfaceGlareCentrePower = 1.15f;
inline constexpr float kSurfaceGlareTiltPower = 2.2f;

template <typename K>
inline void AddSurfaceGlareWith(const KOVARenderContext& ctx, PixelState& s, float sg, float f, float q) {
  const float n = K::H(ctx, TruncToInt32(s.nx * 18.0f), TruncToInt32(s.ny * 18.0f), 131);
  const float L = L709(s.R, s.G, s.B);
  const float v = (f * 0.2f + 0.05f) * sg * (q * 0.65f + 0.35f) * ((n * 0.5f + 0.5f) * 0.45f + 0.55f) *
                  (std::sqrt(std::max(0.0f, L)) * 0.75f + 0.25f);
  s.R = std::min(1.0f, s.R + v);
  s.G = std::min(1.0f, s.G + v);
  s.B = std::min(1.0f, s.B + v);
}

template <typename K>
inline void AddSurfaceGlare(const KOVARenderContext& ctx, PixelState& s, const GlassTilt& gt, float sg) {
  AddSurfaceGlareWith<K>(ctx, s, sg, vmath::Pow(SurfaceGlareCentreBase(gt), kSurfaceGlareCentrePower),
                         vmath::Pow(SurfaceGlareTiltBase(gt), kSurfaceGlareTiltPower));
}

// The phosphor's tint under the glass, by phosphorType: 1 P22 (a slight
// per-channel curve, its powers the budgeted maths), 2 P31 green, 3 P4 black
// and white; others unchanged. A span form takes P22's powers in lanes: the
// exponents kP22Powers, and the curve given the three powers.
void ApplyPhosphorTint(const KOVARenderContext& ctx, PixelState& s);
inline constexpr float kP22Powers[3] = {0.95f, 0.98f, 1.1f};
void ApplyP22CurveWith(PixelState& s, const float powers[3]);

// Degauss tint, when deGaussState > 0 (exactly 0 skips): a red/green wobble at
// 200 radians per second; clamped.
void ApplyDegaussTint(const KOVARenderContext& ctx, PixelState& s);

// Dirt specks and thin vertical scratches on the glass, when glassDirt / 100 or
// glassScratches / 100 is above 0.001: they darken, and the scratches catch the
// light when any reflection (rf + sr) is on.
template <typename K>
inline void ApplyGlassDirtScratches(const KOVARenderContext& ctx, PixelState& s, const GlassAmounts& ga) {
  const float dt = float(ctx.glassDirt) / 100.0f;
  const float sc = float(ctx.glassScratches) / 100.0f;
  if (!(dt > 0.001f || sc > 0.001f)) return;
  const float sv =
      Smoothstep(0.98f, 1.0f, K::H(ctx, TruncToInt32(s.nx * 50.0f), TruncToInt32(s.ny * 1000.0f), 202));
  const float dv =
      Smoothstep(0.7f, 1.0f, K::H(ctx, TruncToInt32(s.nx * 200.0f), TruncToInt32(s.ny * 200.0f), 101));
  const float m = 1.0f - (dv * dt * 0.5f + sv * sc * 0.3f);
  s.R *= m;
  s.G *= m;
  s.B *= m;
  if (ga.rf + ga.sr > 0.0f) {
    const float add = sv * sc * (ga.rf + ga.sr) * 2.0f;
    s.R += add;
    s.G += add;
    s.B += add;
  }
}

// The reflection-map layer mirrored in the screen, when reflWorld is set and
// z = (tubeR² × 0.9 + 0.1) × sr > 0.001: the layer sampled at the tube
// coordinates scaled to the layer's own size, by reflFormat ('ae32' float,
// 'ae16' or a deep layer 16-bit, else 8-bit), × z added. A layer without pixels
// adds nothing; float values that are not finite count as 0.
void AddReflectionMap(const KOVARenderContext& ctx, PixelState& s, float sr);

// The bright band across the tilted glass: v = band × rf × 0.25 × (fl × 0.03 +
// 1); when v > 0 each channel = min(1, channel + v).
void AddReflectivityBand(PixelState& s, float rf, const GlassTilt& gt);

// The glass group: room reflection, glare, phosphor tint, degauss tint, dirt and
// scratches, reflection map and reflectivity band, when any of reflectivity,
// surface reflection or glare / 100 is above 0.0001.
inline bool GlassRuns(const GlassAmounts& ga) { return ga.rf > 0.0001f || ga.sr > 0.0001f || ga.sg > 0.0001f; }

// The glass group's steps after the phosphor tint.
template <typename K>
inline void ApplyGlassAfterTint(const KOVARenderContext& ctx, PixelState& s, const GlassAmounts& ga,
                                const GlassTilt& gt) {
  ApplyDegaussTint(ctx, s);
  ApplyGlassDirtScratches<K>(ctx, s, ga);
  AddReflectionMap(ctx, s, ga.sr);
  AddReflectivityBand(s, ga.rf, gt);
}

template <typename K>
inline void ApplyGlass(const KOVARenderContext& ctx, PixelState& s) {
  const GlassAmounts ga = GlassAmountsOf(ctx);
  if (!GlassRuns(ga)) return;
  const GlassTilt gt = GlassTiltOf(ctx, s);
  if (ga.sr > 0.0001f) AddRoomReflection<K>(ctx, s, gt, ga.sr);
  if (ga.sg > 0.0001f) AddSurfaceGlare<K>(ctx, s, gt, ga.sg);
  ApplyPhosphorTint(ctx, s);
  ApplyGlassAfterTint<K>(ctx, s, ga, gt);
}

// Fine grain, when k = noise / 100 × 0.02 > 0.0001: a per-pixel and a slow
// diagonal brightness wobble; clamped.
// Its sine is the budgeted maths; a span form takes it in lanes with
// FineGrainPhase and ApplyFineGrainWith.
inline float FineGrainStrength(const KOVARenderContext& ctx) { return float(ctx.noise) / 100.0f * 0.02f; }
inline float FineGrainPhase(const PixelState& s) { return (s.tubeY * 0.45f + s.tubeX * 0.75f) * kTwoPi; }

template <typename K>
inline void ApplyFineGrainWith(const KOVARenderContext& ctx, PixelState& s, float k, float wobble) {
  const float f = (K::H(ctx, s.px, s.py, 13) - 0.5f) * k + 1.0f + wobble * k * 0.5f;
  s.R = Clamp01(s.R * f);
  s.G = Clamp01(s.G * f);
  s.B = Clamp01(s.B * f);
}

template <typename K>
inline void ApplyFineGrain(const KOVARenderContext& ctx, PixelState& s) {
  const float k = FineGrainStrength(ctx);
  if (!(k > 0.0001f)) return;
  ApplyFineGrainWith<K>(ctx, s, k, vmath::Sin(FineGrainPhase(s)));
}

}  // namespace kova
