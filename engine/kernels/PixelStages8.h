// The stage groups of the 8-bit pixel kernel, in the order RenderPixel8 runs
// them. Each group reads the read-only render context and reads and writes the
// pixel's state; a stage whose own strength test fails leaves the state as it
// found it.
//
// How the depths share code: a group is the 8-bit kernel's sequence of stages.
// The formulas of the single stages inside a group are written once, as
// functions over PixelState in working values, templated on the depth traits of
// engine/formats/PixelDepth.h where they fetch source samples or draw hash noise; the
// 16-bit and float kernels call those same stage functions in their own orders.
#pragma once
#include <cstdint>
#include <span>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// 1: MapCurvature, breathing, tube-shape inside test, vignette gain, geometry position, border fade.
void StageTubeGeometry(const KOVARenderContext& ctx, PixelState& s);
void StageTubeGeometrySpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 2: head-switching, warp and circuit-bend displacement (Sync Mash, Chroma Warp, Analog Shred).
void StageLineDisplacement(const KOVARenderContext& ctx, PixelState& s);
void StageLineDisplacementSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 3: wiring and sync-glitch state and displacement.
void StageWiringGlitch(const KOVARenderContext& ctx, PixelState& s);
void StageWiringGlitchSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 4: roll, field shift, tear, line jitter, warp sway, sync noise and chew, head-switch band,
//    RF spikes, degauss wobble, resolution quantise, field offset, quality jitter.
void StageSyncDisturbance(const KOVARenderContext& ctx, PixelState& s);
void StageSyncDisturbanceSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 5: bloom deflection, scan velocity modulation, border-faded displacement, focus radius.
void StageBeamDeflection(const KOVARenderContext& ctx, PixelState& s);
void StageBeamDeflectionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 6: beam spot or composite decode; the centre sample.
void StageBeamSpot(const KOVARenderContext& ctx, PixelState& s);
void StageBeamSpotSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 7: ghost, chroma smear, ringing, composite phase jitter, left-edge tint, curvature fringe,
//    edge brightness.
void StageSignalPath(const KOVARenderContext& ctx, PixelState& s);
void StageSignalPathSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 8: signal-loss degradation and blue screen.
void StageSignalLoss(const KOVARenderContext& ctx, PixelState& s);
void StageSignalLossSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 9: halation, inline camera exposure with the vignette gain, interference burst, smear,
//    RF band, wire noise.
void StageHalationExposure(const KOVARenderContext& ctx, PixelState& s);
void StageHalationExposureSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 10: colour encoding with dot crawl and RF chroma noise, chroma phase noise, tube power
//     effects, scanline profile.
void StageEncodingScanline(const KOVARenderContext& ctx, PixelState& s);
void StageEncodingScanlineSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 11: warp and head-switch scan modulation, vertical bleed, second chroma phase noise,
//     ripple ghost, hum bars.
void StageScanModulation(const KOVARenderContext& ctx, PixelState& s);
void StageScanModulationSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 12: chroma dropout, chroma and luma noise, picture-level sag, blanking, IF bars, dropouts,
//     second wire noise, RF bar, sparkles, ripple and line gain, interlace, retrace leak,
//     highlight knee.
void StageLineGain(const KOVARenderContext& ctx, PixelState& s);
void StageLineGainSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 13: left-edge flag, beam skirt, circuit-bend colour modes, diffusion, radial defocus,
//     power-up colour split, neighbour samples and edge gradient, chromatic aberration,
//     RF colour, phosphor trail.
void StageBeamSkirtTrail(const KOVARenderContext& ctx, PixelState& s);
void StageBeamSkirtTrailSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 14: colour bleed, subcarrier crawl, corner softening, pitch shimmer, sharpness, YIQ
//     re-clamp, purity tint, phosphor mask and moire.
void StagePhosphorMask(const KOVARenderContext& ctx, PixelState& s);
// 15: colour temperature and tint, local-contrast vignette, camera shutter, damper wires,
//     screen mask, phosphor grain.
void StageTemperatureScreenMask(const KOVARenderContext& ctx, PixelState& s);
void StageTemperatureScreenMaskSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 16: glass glare, edge hue twist, flicker and RF pattern amounts, highlight rolloff, grain,
//     tube physics, camera exposure, gammas.
void StageGlareGamma(const KOVARenderContext& ctx, PixelState& s);
void StageGlareGammaSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 17: chroma delay and comb, signal noise, glow spread, tie wires, refresh flicker and gain,
//     glow, curvature shading, warm-up hue drift, voltage ripple.
void StageNoiseGlow(const KOVARenderContext& ctx, PixelState& s);
void StageNoiseGlowSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// 18: persistence floor, room reflection and glare, phosphor tint, degauss tint, glass dirt
//     and scratches, reflection map, reflectivity band, fine grain.
void StageGlassReflection(const KOVARenderContext& ctx, PixelState& s);
void StageGlassReflectionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);
// (19 is the alpha decision, engine/kernels/PixelOutput.h.)
// 20: edge shading, glitch events, trail add, glass speckle, scratch glints, phosphor colour,
//     power cycle, screen-mask multiply.
void StageFinalComposition(const KOVARenderContext& ctx, PixelState& s);
void StageFinalCompositionSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n);

// One stage group: its number above, a short name and the function.
struct PixelStageGroup8 {
  int32_t number;
  const char* name;
  void (*run)(const KOVARenderContext& ctx, PixelState& s);
  // Its form over the states of a span of neighbouring pixels (the same results
  // as run on each), or null where it has none.
  void (*runSpan)(const KOVARenderContext& ctx, PixelState* s, int32_t n) = nullptr;
};

// The nineteen groups in the order RenderPixel8 runs them (the alpha decision,
// 19, sits between groups 18 and 20 and is not in the table).
std::span<const PixelStageGroup8> PixelStageGroups8();

}  // namespace kova
