// The 8-bit kernel's glass stage group: persistence floor; room reflection,
// glare, phosphor tint, degauss tint, glass dirt and scratches, reflection map
// and reflectivity band; fine grain.
#include "engine/stages/GlassReflectionScalarLane.h"
#include "engine/kernels/PixelStages8.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/GlassLanes.h"
#endif

namespace kova {

void StageGlassReflection(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPersistenceFloor(ctx, s);
  ApplyGlass<Kernel8>(ctx, s);
  ApplyFineGrain<Kernel8>(ctx, s);
}

// The span form: the glass group's and the fine grain's maths in lanes.
void StageGlassReflectionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  if (PersistenceFloorOn(ctx))
    for (int32_t i = 0; i < n; ++i) ApplyPersistenceFloor(ctx, s[i]);
  GlassFineGrain8Lanes(ctx, s, n);
#else
  for (int32_t i = 0; i < n; ++i) StageGlassReflection(ctx, s[i]);
#endif
}

}  // namespace kova
