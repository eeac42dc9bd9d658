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

// The phosphor's tint under the glass, by phosphorType: 1 P22 (a slight
// per-channel curve, its powers the budgeted maths), 2 P31 green, 3 P4 black
// and white; others unchanged.
void ApplyPhosphorTint(const KOVARenderContext& ctx, PixelState& s);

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
// surface reflection or glare / 100 is above 0.0001 (the one-pixel form
// ApplyGlass in GlassReflectionScalarLane.h).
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

// Fine grain, when k = noise / 100 × 0.02 > 0.0001: a per-pixel and a slow
// diagonal brightness wobble; clamped (GlassReflectionForm-inl.h's formula,
// its sine the budgeted maths; the one-pixel form ApplyFineGrain in
// GlassReflectionScalarLane.h).
inline float FineGrainStrength(const KOVARenderContext& ctx) { return float(ctx.noise) / 100.0f * 0.02f; }

}  // namespace kova
