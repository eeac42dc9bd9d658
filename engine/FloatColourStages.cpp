// The float kernel's colour stages in the order it runs them.
#include "engine/FloatColourStages.h"

namespace kova {

namespace {

// Array position is the running order, and the numbers climb with it: entry i carries number i +
// 7, so the 16 entries run from 7 to 22. A stage moved or inserted needs its neighbours renumbered
// to keep that match.
constexpr FloatColourStage kStages[] = {
    {7, "signal path", ApplySignalPathFloat},
    {8, "circuit-bend colours", ApplyBendColoursFloat},
    {9, "tube-edge brightness", ApplyTubeEdgeBrightnessFloat},
    {10, "sharpness", ApplySharpnessFloat},
    {11, "sync-glitch colour and blue screen", ApplySyncGlitchColourFloat},
    {12, "phosphor trail", ApplyPhosphorTrailFloat},
    {13, "halation and inline exposure", ApplyHalationExposureFloat},
    {14, "interference burst, smear and RF band", ApplyBurstSmearRfBandFloat},
    {15, "colour encoding", ApplyColourEncodingFloat},
    {16, "picture-level gain", ApplyPictureLevelGainFloat},
    {17, "tube power effects", ApplyTubePowerFloat},
    {18, "scanline profile", ApplyScanlineFloat},
    {19, "interlace", ApplyInterlaceStageFloat},
    {20, "phosphor mask", ApplyPhosphorMaskStageFloat},
    {21, "grain", ApplyGrainFloat},
    {22, "tube physics", ApplyTubePhysicsFloat},
};

}  // namespace

// The span points at the table itself, which has static storage, so callers may keep it.
std::span<const FloatColourStage> FloatColourStages() { return kStages; }

}  // namespace kova
