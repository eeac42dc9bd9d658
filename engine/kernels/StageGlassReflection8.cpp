// The 8-bit kernel's glass stage group: persistence floor; room reflection,
// glare, phosphor tint, degauss tint, glass dirt and scratches, reflection map
// and reflectivity band; fine grain.
#include "engine/stages/GlassReflection.h"
#include "engine/kernels/PixelStages8.h"

namespace kova {

void StageGlassReflection(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPersistenceFloor(ctx, s);
  ApplyGlass<Kernel8>(ctx, s);
  ApplyFineGrain<Kernel8>(ctx, s);
}

}  // namespace kova
