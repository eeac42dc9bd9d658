// Span forms of steps of the 16-bit pixel kernel that are built from the stage
// formulas it shares with the 8-bit kernel: each runs its parts over all the
// span's states before the next part (a pixel's parts only read its own state),
// reads the source through the span's view together, and takes a row's draws
// once while their inputs stay the same bits. Every state ends exactly as the
// step's one-pixel form in engine/kernels/PixelStages16.cpp leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The wiring state (taken once while a pixel's field rate and times keep their
// bits), then the wiring displacement with this kernel's events.
void WiringGlitchSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Sync tear, line jitter with its kick (in lanes), warp sway (once while t
// keeps its bits) and sync noise.
void TearJitterSwayNoiseSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Quality jitter (its row draw taken once), bloom deflection and scan velocity
// modulation (their settings' terms taken once) and the fade at the border.
void JitterAndDeflectionSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Halation, inline exposure, interference burst (no phase-error turn), beam
// smear and RF band.
void HalationToRfBandSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Hum bars, ripple ghost and picture-level sag.
void HumRippleSagSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Curvature shading, its powers in lanes (the budgeted power's lane form).
void CurvatureShadingSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Colour temperature (in lanes), local vignette (its samples read together)
// and camera shutter (its exponentials in lanes).
void TemperatureVignetteShutterSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The tie wires, in lanes.
void TieWiresSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The refresh flicker and gain (no shutter flicker), its factor taken once
// while the pixels' times keep their bits.
void RefreshFlickerSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The screen mask, the rectangle's powers in lanes.
void ScreenMaskSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The tube power faults at each pixel's scanline row, their settings' terms
// and the row count taken once for the span.
void TubePowerEffectsSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The glass's reflectivity band alone (no glass gate, skipped in fast mode):
// the tilt's sine and cosine taken once, the refresh flicker once while the
// pixels' field rate and time keep their bits.
void ReflectivityBandSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova
