// The 8-bit kernel's final composition's per-pixel arithmetic over the pixels
// of a span, a lane per pixel: the formulas of FinalCompositionForm-inl.h on
// the widest vector unit the processor has (chosen at run time), the speckle's
// hash in whole-number lanes. The steps that sample or draw pixel by pixel
// (the glitch events, the trail, the power cycle) run between the passes, in
// StageFinalCompositionSpan.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Which of the group's lane steps a pass runs, with the values they share.
struct FinalCompositionLanePass {
  bool edge;       // the edge shading, with width, left and right
  float width, left, right;
  bool speckle;    // the glass speckle (gain 1)
  const bool* lit; // the scratch glints: lit[i] adds their light to pixel i (null: none)
  bool phosphor;   // the phosphor's own colour
  bool mask;       // the screen-mask multiply
};

// The pass's steps, in that order, on s[0 .. n - 1].
void FinalComposition8Lanes(const KOVARenderContext& ctx, const FinalCompositionLanePass& pass, PixelState* s,
                            int32_t n);

}  // namespace kova
