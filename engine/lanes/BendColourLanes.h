// The lane form of the circuit bend's colours around its colour-mode table over
// a span: the DC offset and bit-pattern texture, and the scramble noise with
// the closing clamp, each lane doing what the one-pixel form does for its
// pixel. Built with Highway only.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/CircuitBendColour.h"

namespace kova {

// Over s[0 .. n − 1] (n at least 1): with offsetAndTexture, what
// ApplyBendOffsetAndTexture leaves; then, with scrambleAndClamp, what
// ApplyBendScrambleAndClamp<Kernel8> leaves.
void BendColoursOverSpanLanes(const KOVARenderContext& ctx, const BendAmounts& b, PixelState* s, int32_t n,
                              bool offsetAndTexture, bool scrambleAndClamp);

}  // namespace kova
