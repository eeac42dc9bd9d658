// The two horizontal damper wires of an aperture-grille tube, a third and two
// thirds down the picture: thin shadows that dim the picture by at most 8 %.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Only with the aperture grille (mask type 2); the factor never goes below 0.85.
// The wires' two exponentials are the budgeted maths (engine/lanes/VectorMath.h).
void ApplyDamperWires(const KOVARenderContext& ctx, PixelState& s);

// The pieces around the exponentials, for a span form that takes them in lanes:
// whether the wires are there (settings only), the exponents of the upper and
// the lower wire at the pixel, and the dimming given their exponentials.
inline bool DamperWiresOn(const KOVARenderContext& ctx) { return ctx.maskType == 2; }
void DamperWireExponents(const KOVARenderContext& ctx, const PixelState& s, float exponents[2]);
void ApplyDamperWiresWith(PixelState& s, const float gauss[2]);

}  // namespace kova
