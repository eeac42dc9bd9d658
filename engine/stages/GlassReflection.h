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

namespace kova {

// Persistence floor, when trailValid and persistence / 100 > 0.001: each
// channel is at least the earlier frames' value at the pixel's own position × k.
void ApplyPersistenceFloor(const KOVARenderContext& ctx, PixelState& s);
inline bool PersistenceFloorOn(const KOVARenderContext& ctx) {
  return ctx.trailValid && float(ctx.persistence) / 100.0f > 0.001f;
}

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
// The glass tilt's sine and cosine, the same for every pixel of a frame.
struct GlassTiltAngle {
  float ts, tc;
};
GlassTiltAngle GlassTiltAngleOf(const KOVARenderContext& ctx);
// GlassTiltOf with the tilt's sine and cosine and the refresh flicker fl taken already.
GlassTilt GlassTiltWith(const GlassTiltAngle& tilt, float fl, const PixelState& s);

// The phosphor's tint under the glass, by phosphorType: 1 P22 (a slight
// per-channel curve, its powers the budgeted maths), 2 P31 green, 3 P4 black
// and white; others unchanged.
void ApplyPhosphorTint(const KOVARenderContext& ctx, PixelState& s);

// Degauss tint, when deGaussState > 0 (exactly 0 skips): a red/green wobble at
// 200 radians per second; clamped. The wobble v at time t (DegaussWobble, for
// deGaussState > 0), and the tint given it.
void ApplyDegaussTint(const KOVARenderContext& ctx, PixelState& s);
float DegaussWobble(const KOVARenderContext& ctx, float t);
void ApplyDegaussTintWith(PixelState& s, float v);

// Dirt specks and thin vertical scratches on the glass, when glassDirt / 100 or
// glassScratches / 100 is above 0.001: they darken, and the scratches catch the
// light when any reflection (rf + sr) is on (the one-pixel form
// ApplyGlassDirtScratches in GlassReflectionScalarLane.h). Whether they act:
inline bool GlassDirtScratchesOn(const KOVARenderContext& ctx) {
  return float(ctx.glassDirt) / 100.0f > 0.001f || float(ctx.glassScratches) / 100.0f > 0.001f;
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

// Fine grain, when k = noise / 100 × 0.02 > 0.0001: a per-pixel and a slow
// diagonal brightness wobble; clamped (GlassReflectionForm-inl.h's formula,
// its sine the budgeted maths; the one-pixel form ApplyFineGrain in
// GlassReflectionScalarLane.h).
inline float FineGrainStrength(const KOVARenderContext& ctx) { return float(ctx.noise) / 100.0f * 0.02f; }

}  // namespace kova
