// The set being switched on, switched off or switched between channels: how
// much of the finished picture is lit at the current progress of the power
// event, with the warm glow of a heating tube, the faint afterglow of a
// collapsing one, or the static of a channel change. One of the last colour
// stages of every CPU pixel kernel (8-bit, 16-bit and float call it alike).
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"

namespace kova {

// ctx: reads powerMode, powerProgress, warmupGlow, collapseStyle, staticNoise and
// timeValue. x, y: the pixel's integer position (the channel-switch static only);
// nx, ny: its position on the tube face, -1..1 (the reveal only); r, g, b: the
// pixel's channels, read and written. Mode 0 or below returns without touching
// them; every other mode ends with each channel clamped to 0..1 (modes above 3
// do nothing else).
void ApplyPowerCycle(const KOVARenderContext& ctx, int32_t x, int32_t y, float nx, float ny, float* r, float* g,
                     float* b);

}  // namespace kova
