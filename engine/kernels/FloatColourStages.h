// The stages of the float pixel kernel from the wiring to the tube
// physics, in the order the kernel's table (engine/kernels/PixelStagesFloat.cpp)
// runs them: the last moves of the sample position, the source read, and the
// colour stages before the final clamp, alpha and screen mask. Most call the
// stage formulas
// the 8-bit and 16-bit kernels are built from, with KernelFloat (unseeded hash,
// float source samples as stored) and this kernel's choices as arguments; the
// rest are this kernel's own. Each reads and writes the pixel's working colour.
// The stages whose shared function already fits the table (the tube-edge
// brightness, the picture-level gain and the float mask)
// are in the table under their own names.
#pragma once
#include "engine/stages/BeamSpot.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The wiring and sync glitch with the plain flagging and line shift (no vertical
// jump; fx wraps into 0..W); the span form works the wiring state out once for
// the pixels that share its inputs.
void ApplyWiringGlitchFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyWiringGlitchFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The roll, sync tear, line jitter and sync kick on the posterised tBase; the
// field shift, sync chew, head-switch band and RF spikes on t unposterised; the
// spikes push by 0.35 weighted by the local contrast. No degauss wobble.
void ApplySyncDisturbancesFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplySyncDisturbancesFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The field offset applied always (not only with the field shift on); no focus drift.
void ApplyQuantiseDeflectFocusFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyQuantiseDeflectFocusFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The main colour from the composite decode or this kernel's spot (the five
// defocused taps summed in pairs), and centerAlpha from the bilinear sample at
// (fx, fy), which is also the focused spot's first sample and the decode's
// centre; the span form decodes the span's composite pixels in lanes.
void ApplyBeamSourceFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyBeamSourceFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The ghost's colour at (gx, gy) with the composite phase of its line: the
// kernel's main path (composite decode, defocused or focused spot), its focused
// spot sized with the clamped spot gain where the main spot takes the unclamped one.
BeamColour GhostColourFloat(const KOVARenderContext& ctx, const PixelState& s, float gx, float gy, float phase);

// Ghost (its focused spot sized with the clamped spot gain), chroma smear (the
// first clamp of every channel), ringing, composite phase jitter, left-edge tint
// and curvature fringe.
void ApplySignalPathFloat(const KOVARenderContext& ctx, PixelState& s);
// The same over a span, the smear, ringing and fringe reads made together.
void ApplySignalPathFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The circuit-bend colour modes (the 16-bit kernel's table), when bendMode > 1.
void ApplyBendColoursFloat(const KOVARenderContext& ctx, PixelState& s);

// Sharpness against fresh taps one pixel left and right.
void ApplySharpnessFloat(const KOVARenderContext& ctx, PixelState& s);

// While the wiring model or a glitch event is active: glitch events 4 (colour
// kill) and 5 (digital noise) on the field's slot, a hue wobble and chroma turn
// growing with the wire severity, luma dips, a luma floor above severity 0.6,
// back to RGB without a clamp, then the blue screen with its snow.
void ApplySyncGlitchColourFloat(const KOVARenderContext& ctx, PixelState& s);

// The phosphor trail of the earlier frames, with the afterglow lifting dark trail values.
void ApplyPhosphorTrailFloat(const KOVARenderContext& ctx, PixelState& s);

// Halation and the inline camera exposure (with the vignette gain).
void ApplyHalationExposureFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyHalationExposureFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The interference burst at this kernel's chance (noise and RF only), without a
// phase-error turn; the beam smear and the RF band.
void ApplyBurstSmearRfBandFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyBurstSmearRfBandFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The broadcast colour encoding: the dot crawl without an edge factor, the RF
// chroma noise and the decode of the refresh mode's pair (t unposterised).
void ApplyColourEncodingFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyColourEncodingFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// The tube power effects at row fy of the picture's rows.
void ApplyTubePowerFloat(const KOVARenderContext& ctx, PixelState& s);

// With the scanlines on (scanOpacityN > 0.0001), the cosine profile at fy
// (engine/kernels/CosineScanlineFloat.h) applied to the colour at once; the span
// form works the profile out a pixel a lane.
void ApplyCosineScanlineFloat(const KOVARenderContext& ctx, PixelState& s);
void ApplyCosineScanlineFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// Interlace on the float source with a line step of 1.
void ApplyInterlaceStageFloat(const KOVARenderContext& ctx, PixelState& s);

// Film grain (not clamped above: the final clamp limits it).
void ApplyGrainFloat(const KOVARenderContext& ctx, PixelState& s);

// The eight tube-physics controls: the percentages taken first, tube aging
// centred on the screen, no clamp after them.
void ApplyTubePhysicsFloat(const KOVARenderContext& ctx, PixelState& s);

}  // namespace kova
