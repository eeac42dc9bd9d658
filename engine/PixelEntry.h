// The start of every CPU pixel kernel's pixel: the position at full resolution,
// the screen coordinates, the spot gain and the times the stages share. Written
// once; each kernel adds what is its own (the 8-bit kernel's screen-space mask
// position, for one).
#pragma once
#include <cstdint>

#include "engine/FieldRate.h"
#include "engine/KOVARenderContext.h"
#include "engine/PixelState.h"

namespace kova {

// The seconds t, the posterised tBase and PF, fieldRate and fieldIndex of a context.
void SetPixelTimes(const KOVARenderContext& ctx, PixelState& s);

// d = max(1, downsampleFactor); px, py = x·d, y·d plus the output origin (32-bit
// wrap); nx, ny across the picture; spotGain from beamGain clamped to 0..3; the
// times; maskAlpha at the output's full scale.
void BeginPixel(const KOVARenderContext& ctx, int32_t x, int32_t y, int32_t fullAlpha, PixelState& s);

// The 8-bit kernel's mask position: the output origin plus (x, y), not scaled by
// d, or the screen-space mapping when that is enabled.
void SetScreenSpaceMaskPosition(const KOVARenderContext& ctx, int32_t x, int32_t y, PixelState& s);

}  // namespace kova
