// The rows of the float pixel kernel, in the order RenderPixelFloat runs them.
// Rows 1 and 2 (geometry, displacements) call the stage formulas the 8-bit and
// 16-bit kernels are built from, with KernelFloat (unseeded hash, samples as
// stored) and this kernel's choices as arguments; rows 3 to 22 (the wiring, the
// sync disturbances, deflection, the beam's source and the colour stages) are in
// engine/kernels/FloatColourStages.h, built the same way; row 23 is the end of
// the pipeline (engine/kernels/PixelEndFloat.h).
#pragma once
#include <cstdint>
#include <span>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// One row: its number in the kernel's order, a short name and the function.
struct PixelStageFloat {
  int32_t number;
  const char* name;
  void (*run)(const KOVARenderContext& ctx, PixelState& s);
  // Its form over the states of a span of neighbouring pixels (the same results
  // as run on each), or null where it has none.
  void (*runSpan)(const KOVARenderContext& ctx, PixelState* s, int32_t n) = nullptr;
};

// Rows 1 to 23 in order (the output pixel that ends the call is
// RenderPixelFloat's own).
std::span<const PixelStageFloat> PixelStagesFloat();

}  // namespace kova
