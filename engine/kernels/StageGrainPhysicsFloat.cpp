// Float kernel: film grain and the tube physics.
#include "engine/stages/FilmGrain.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/TubePhysicsControls.h"

namespace kova {

namespace {
using K = KernelFloat;
}  // namespace

void ApplyGrainFloat(const KOVARenderContext& ctx, PixelState& s) { ApplyFilmGrain<K>(ctx, s); }

void ApplyTubePhysicsFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyTubePhysicsControls<K>(
      ctx, s, TubePhysicsOptions{/*percentFirst=*/true, /*screenAging=*/true, /*clampAfter=*/false});
}

}  // namespace kova
