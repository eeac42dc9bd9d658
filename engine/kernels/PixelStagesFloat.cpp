/*
 * Builds the ordered table that drives the float kernel and fits the shared geometry and
 * displacement formulas to it. The first two rows run local wrappers that fix this kernel's
 * choices, while the later rows point straight at functions from the included headers. Each row
 * receives the same PixelState and hands its results on through it, so the order of the rows is
 * part of the result.
 */
#include "engine/kernels/PixelStagesFloat.h"

#include "engine/stages/BeamDeflection.h"
#include "engine/stages/EdgeSharpness.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/LineDisplacement.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/PhosphorMask.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/PhosphorMaskLanes.h"
#endif
#include "engine/kernels/PixelEndFloat.h"
#include "engine/kernels/TubeGeometrySpan.h"
#include "engine/stages/TubeFace.h"

namespace kova {

namespace {

// The mask's span form: its lanes where the engine has Highway.
#if KOVA_HAVE_HWY
constexpr auto kPhosphorMaskFloatSpan = PhosphorMaskFloatLanes;
#else
// Without Highway the mask row carries null here, so a caller has to test runSpan and fall back to
// run for each pixel.
constexpr void (*kPhosphorMaskFloatSpan)(const KOVARenderContext&, PixelState*, int32_t) = nullptr;
#endif

using K = KernelFloat;

// No breathing; the border fade over 6 pixels (no reduction).
inline float FadeOverSix(const PixelState&) { return 6.0f; }

// Must give the same result as TubeGeometrySpanFloat: the breathing flag and the fade width are
// written in both, so change them together.
void TubeGeometry(const KOVARenderContext& ctx, PixelState& s) {
  TubeGeometryWith(PrepareTubeCoordinates(ctx, /*breathing=*/false), PrepareTubeShape(ctx), s, 6.0f);
}

// The fade width goes in as a function of the pixel's state; FadeOverSix ignores that state and
// returns the same 6 pixels that the single form passes directly.
void TubeGeometrySpanFloat(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  TubeGeometryOverSpan(ctx, s, n, /*breathing=*/false, FadeOverSix);
}

// The three displacements work on the same state one after another, so their order matters. K
// picks the float traits for the two that are templates.
void LineDisplacements(const KOVARenderContext& ctx, PixelState& s) {
  HeadSwitching<K>(ctx, s);
  WarpDisplacement(ctx, s);
  CircuitBendDisplacement<K>(ctx, s);
}

// Rows that give only three values, such as row 2, get a null runSpan from the member's default.
// Numbers run without a gap, so row n is at index n - 1.
constexpr PixelStageFloat kStages[] = {
    {1, "tube geometry", TubeGeometry, TubeGeometrySpanFloat},
    {2, "line displacement", LineDisplacements},
    {3, "wiring and glitch", ApplyWiringGlitchFloat, ApplyWiringGlitchFloatSpan},
    {4, "sync disturbances", ApplySyncDisturbancesFloat, ApplySyncDisturbancesFloatSpan},
    {5, "quantise, field offset, deflection and focus", ApplyQuantiseDeflectFocusFloat,
     ApplyQuantiseDeflectFocusFloatSpan},
    {6, "beam spot and centre alpha", ApplyBeamSourceFloat, ApplyBeamSourceFloatSpan},
    {7, "ghost, smear, ringing and fringes", ApplySignalPathFloat, ApplySignalPathFloatSpan},
    {8, "circuit-bend colours", ApplyBendColoursFloat},
    {9, "tube-edge brightness", ApplyTubeEdgeBrightness},
    {10, "sharpness", ApplySharpnessFloat},
    {11, "sync-glitch colour and blue screen", ApplySyncGlitchColourFloat},
    {12, "phosphor trail", ApplyPhosphorTrailFloat},
    {13, "halation and inline exposure", ApplyHalationExposureFloat, ApplyHalationExposureFloatSpan},
    {14, "interference burst, smear and RF band", ApplyBurstSmearRfBandFloat, ApplyBurstSmearRfBandFloatSpan},
    {15, "colour encoding", ApplyColourEncodingFloat, ApplyColourEncodingFloatSpan},
    {16, "picture-level gain", ApplyPictureLevelGain},
    {17, "tube power effects", ApplyTubePowerFloat},
    {18, "scanline profile", ApplyCosineScanlineFloat, ApplyCosineScanlineFloatSpan},
    {19, "interlace", ApplyInterlaceStageFloat},
    {20, "phosphor mask", ApplyPhosphorMaskFloat, kPhosphorMaskFloatSpan},
    {21, "grain", ApplyGrainFloat},
    {22, "tube physics", ApplyTubePhysicsFloat},
    {23, "end of the pipeline", FinishPixelFloat},
};

}  // namespace

std::span<const PixelStageFloat> PixelStagesFloat() { return kStages; }

}  // namespace kova
