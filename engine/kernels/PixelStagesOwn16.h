// Stages that only the 16-bit pixel kernel has, or has in a form of its own
// that shares no formula with the 8-bit kernel's: edge brightness and
// sharpness, trail smear and highlight tint, highlight smear, and the mask
// stripe ripple. Each reads and writes the pixel's working colour.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The tube-edge brightness, then the sharpness (EdgeSharpness.h, shared with
// the float kernel).
void ApplyEdgeBrightnessSharpness16(const KOVARenderContext& ctx, PixelState& s);

// Signal-loss degradation while the wiring or a glitch event is active: the
// shared slot, loss, phase, chroma (× 0.1 more in glitch event 4), flicker, luma
// floor and blue screen, with this kernel's hue wobble in place of the edge
// cross-colour, a per-pixel dropout in place of the line-pair dropout, no snow,
// and the conversion back to RGB without a clamp.
void ApplySignalLoss16(const KOVARenderContext& ctx, PixelState& s);

// Trail smear (trailValid): where the luma of the trail frame, read in its own
// size and format at (fx, fy), differs from the colour's by more than 0.15, a
// mix of k = bloom × dz × 0.05/20 (above 0.001) towards the source two pixels
// left. Highlight tint: above luma 0.9 the colour
// gains (0.05, 0.08, 0.2) × (L − 0.9) × 10, not clamped.
void ApplyTrailSmearHighlightTint16(const KOVARenderContext& ctx, PixelState& s);

// Highlight smear: s = min(0.06, max(0, L709 − 0.6) × (beamGain × 0.02 + 0.02),
// × 0.85 at 50 fields); above 0.0001 the colour is averaged with the source 1, 2
// and 3 pixels to the right, weights exp(−0.35 i²) × s, against its own 1.
void ApplyHighlightSmear16(const KOVARenderContext& ctx, PixelState& s);
// Its form over a span's states, the smearing pixels' taps read together.
void ApplyHighlightSmear16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Colour bleed (always), from the neighbour samples: the chroma spreads along
// the line by b, then green pulls towards red and blue towards green; no clamp.
// Then on every connection but RGB a second encoding: on RF and Composite the
// colour is first combed with the source 2 and 4 pixels either side; the pair of
// the refresh mode, the dot crawl with its edge factor on RF and Composite (t
// unposterised), the RF chroma noise and the decode, clamped.
void ApplyColourBleedSecondEncoding16(const KOVARenderContext& ctx, PixelState& s);
// Its form over a span's states, the comb's taps read together.
void ApplyColourBleedSecondEncoding16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Mask stripe ripple: a faint cosine stripe along the tilted glass at the mask
// pitch, scaled by the neighbour luma detail, weaker at 50 fields and on even
// rows; each channel × f, clamped.
void ApplyMaskStripeRipple16(const KOVARenderContext& ctx, PixelState& s);
// Its form over a span's states, the stripes' tilt and pitch taken once.
void ApplyMaskStripeRipple16OverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

}  // namespace kova
