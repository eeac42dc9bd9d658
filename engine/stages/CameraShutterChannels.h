// The camera shutter against the tube's refresh, per colour channel: each
// channel collects the light of its own phosphor's decay (0.5 ms each without
// phosphor emulation) at the row of the current sample position. Shared by the
// 8-bit and 16-bit kernels.
#pragma once

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

void ApplyCameraShutter(const KOVARenderContext& ctx, PixelState& s);

// The pieces, for a span form: the red, green and blue phosphors' decay times
// and the pixel's row (0..1 from the top).
void CameraShutterDecays(const KOVARenderContext& ctx, float decay[3]);
inline float CameraShutterRow(const KOVARenderContext& ctx, const PixelState& s) { return s.fy / float(ctx.height); }

}  // namespace kova
