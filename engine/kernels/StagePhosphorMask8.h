// The span form of the 8-bit kernel's phosphor-mask group (group 14 of
// PixelStages8.h): every pixel of the span ends as StagePhosphorMask leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// StagePhosphorMask on s[0 .. n - 1], neighbouring columns of one row: the
// stages before the mask pixel by pixel, the mask over the span in lanes.
void StagePhosphorMaskSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova
