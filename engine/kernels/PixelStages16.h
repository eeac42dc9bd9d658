// The steps of the 16-bit pixel kernel, in the order RenderPixel16 runs them.
// Most call the stage formulas the 8-bit kernel's groups are built from, with
// Kernel16 (unseeded hash, 16-bit source samples) and this kernel's time
// choices, gates and dropped terms as arguments; a few are this kernel's own
// (the flicker lift, the glow, the glitch window, and the others of
// engine/kernels/PixelStagesOwn16.h).
#pragma once
#include <cstdint>
#include <span>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// One step: its number in the kernel's order, a short name and the function.
struct PixelStage16 {
  int32_t number;
  const char* name;
  void (*run)(const KOVARenderContext& ctx, PixelState& s);
  // Its form over the states of a span of neighbouring pixels (the same results
  // as run on each), or null where it has none.
  void (*runSpan)(const KOVARenderContext& ctx, PixelState* s, int32_t n) = nullptr;
};

// Steps 1 to 61 in order (57 is the alpha decision; the packing that ends the
// pixel is RenderPixel16's own).
std::span<const PixelStage16> PixelStages16();

}  // namespace kova
