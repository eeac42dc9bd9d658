/*
 * Binds each 8-bit stage group to its number, name, per-pixel function and span function in one
 * constant table, and hands that table out as a read-only span; the pixel work happens in the
 * functions it points to.
 */
#include "engine/kernels/PixelStages8.h"

#include "engine/kernels/StagePhosphorMask8.h"

namespace kova {

namespace {

// Row order is execution order, so moving a row changes the state that later groups read. The
// numbers are labels, not indexes: group 18 sits at index 17 and group 20 at index 18.
constexpr PixelStageGroup8 kGroups[] = {
    {1, "tube geometry", StageTubeGeometry, StageTubeGeometrySpan},
    {2, "line displacement", StageLineDisplacement, StageLineDisplacementSpan},
    {3, "wiring and glitch", StageWiringGlitch, StageWiringGlitchSpan},
    {4, "sync disturbance", StageSyncDisturbance, StageSyncDisturbanceSpan},
    {5, "beam deflection", StageBeamDeflection, StageBeamDeflectionSpan},
    {6, "beam spot", StageBeamSpot, StageBeamSpotSpan},
    {7, "signal path", StageSignalPath, StageSignalPathSpan},
    {8, "signal loss", StageSignalLoss, StageSignalLossSpan},
    {9, "halation and exposure", StageHalationExposure, StageHalationExposureSpan},
    {10, "encoding and scanline", StageEncodingScanline, StageEncodingScanlineSpan},
    {11, "scan modulation", StageScanModulation, StageScanModulationSpan},
    {12, "line gain", StageLineGain, StageLineGainSpan},
    {13, "beam skirt and trail", StageBeamSkirtTrail, StageBeamSkirtTrailSpan},
    {14, "phosphor mask", StagePhosphorMask, StagePhosphorMaskSpan},
    {15, "temperature and screen mask", StageTemperatureScreenMask, StageTemperatureScreenMaskSpan},
    {16, "glare and gammas", StageGlareGamma, StageGlareGammaSpan},
    {17, "noise and glow", StageNoiseGlow, StageNoiseGlowSpan},
    {18, "glass reflection", StageGlassReflection, StageGlassReflectionSpan},
    {20, "final composition", StageFinalComposition, StageFinalCompositionSpan},
};

}  // namespace

// The table has static storage, so the span stays valid for the whole run, and its length follows
// the array when rows change.
std::span<const PixelStageGroup8> PixelStageGroups8() { return kGroups; }

}  // namespace kova
