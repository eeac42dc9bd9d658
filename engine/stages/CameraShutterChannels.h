// The camera shutter against the tube's refresh, per colour channel: each
// channel collects the light of its own phosphor's decay (0.5 ms each without
// phosphor emulation) at the row of the current sample position. Shared by the
// 8-bit and 16-bit kernels.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

void ApplyCameraShutter(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova
