// The two horizontal damper wires of an aperture-grille tube, a third and two
// thirds down the picture: thin shadows that dim the picture by at most 8 %.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Only with the aperture grille (mask type 2); the factor never goes below 0.85.
// The wires' two exponentials are the budgeted maths (engine/lanes/VectorMath.h).
void ApplyDamperWires(const KOVARenderContext& ctx, PixelState& s);

// Whether the wires are there (settings only), and their factor at sample row
// fy (engine/stages/DamperWiresForm-inl.h over one float; a span form runs the
// same formula in lanes, engine/lanes/DamperWiresLanes.h).
inline bool DamperWiresOn(const KOVARenderContext& ctx) { return ctx.maskType == 2; }
float DamperWireFactor(const KOVARenderContext& ctx, float fy);

}  // namespace kova
