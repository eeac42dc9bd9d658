// The one-float lane of the glass group's formulas (GlassReflectionForm-inl.h):
// ScalarLane with the kernel K's own hash. The reference that the lane form
// must match; below it, the one-pixel forms of
// the glass group and the fine grain over it. (Kept apart from
// GlassReflection.h so that the lane form's file, which includes the formulas
// once per vector target, need not see them first as the one-float form.)
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/GlassReflection.h"
#include "engine/stages/GlassReflectionForm-inl.h"
#include "engine/stages/ScalarLane.h"

namespace kova {

template <typename K>
using GlassScalarLane = ScalarHashLane<K>;

// The room mirrored in the glass (sr = surface reflection / 100 > 0.0001):
// a blotchy, slowly shimmering, slightly cool light, strongest at the centre.
// A soft glare on the glass (sg = surface glare / 100 > 0.0001), stronger on
// bright pixels, along the tilt and at the centre. Their formulas are
// GlassReflectionForm-inl.h's, their powers and sine the budgeted maths.
template <typename K>
inline void AddRoomReflection(const KOVARenderContext& ctx, PixelState& s, const GlassTilt& gt, float sr) {
  scalar_form::AddRoomReflectionOf<GlassScalarLane<K>>(ctx, sr, s.nx, s.ny, s.t, gt.p, gt.rr, s.R, s.G, s.B);
}

template <typename K>
inline void AddSurfaceGlare(const KOVARenderContext& ctx, PixelState& s, const GlassTilt& gt, float sg) {
  scalar_form::AddSurfaceGlareOf<GlassScalarLane<K>>(ctx, sg, s.nx, s.ny, gt.p, gt.rr, s.R, s.G, s.B);
}

template <typename K>
inline void ApplyGlassDirtScratches(const KOVARenderContext& ctx, PixelState& s, const GlassAmounts& ga) {
  if (!GlassDirtScratchesOn(ctx)) return;
  scalar_form::ApplyGlassDirtScratchesOf<GlassScalarLane<K>>(ctx, float(ctx.glassDirt) / 100.0f,
                                                             float(ctx.glassScratches) / 100.0f, ga.rf + ga.sr, s.nx,
                                                             s.ny, s.R, s.G, s.B);
}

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

template <typename K>
inline void ApplyFineGrain(const KOVARenderContext& ctx, PixelState& s) {
  const float k = FineGrainStrength(ctx);
  if (!(k > 0.0001f)) return;
  scalar_form::ApplyFineGrainOf<GlassScalarLane<K>>(ctx, k, s.px, s.py, s.tubeX, s.tubeY, s.R, s.G, s.B);
}

}  // namespace kova
