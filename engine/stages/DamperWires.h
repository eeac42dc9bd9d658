// The two horizontal damper wires of an aperture-grille tube, a third and two
// thirds down the picture: thin shadows that dim the picture by at most 8 %.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Only with the aperture grille (mask type 2); the factor never goes below 0.85.
void ApplyDamperWires(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova
