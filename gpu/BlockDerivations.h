// Derivations that complete a GPU parameter block after its parameters were
// read: the picture-level feedback, the tube-physics fields and the glitch plan.
// Each works in place, in 32-bit float, on the block's own fields only, through
// the same formulas as the CPU render context. A null block is ignored.
#pragma once

#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "gpu/KOVA_Shared.h"

namespace kova {

// From the block's `apl`: beamGain, bloom, breathingScale, and scanOpacity =
// scanOpacityN = clamp(scanOpacityN + 0.08 apl, 0, 1). Applying it twice compounds.
// T is the arithmetic's precision (float or double); the results are stored as
// the block's floats.
template <typename T>
void ApplyAPLFeedbackIn(KOVAGPUParams* block);
inline void ApplyAPLFeedback(KOVAGPUParams* block) { ApplyAPLFeedbackIn<float>(block); }

// halationThreshold .. focusDrift from the block's look.
void DeriveTubeParamsGPU(KOVAGPUParams* block);

// glitchMode .. glitchSrcScaleY; 60 Hz refresh frames when `refreshRate` rounds to 1.
void PlanGlitchEvent(KOVAGPUParams* block);

// The beam spot's width from the block's bloom, motionBlur, phosphor and beamGain
// as read: 0.55 (1 + 0.6 bloom/100)(1 + 0.15 motionBlur/100)(1 + 0.7 phosphor/100)
// beamGain, at least 0.01.
float BlockBeamSigma(const KOVAGPUParams& block);

// The Internal Resolution item as a divisor (below 2: 1), raised by Dynamic
// Resolution Scaling at `drsPercent` (below 1: 100) to floor(max(1, 100 / s) + 0.5).
float BlockDownsampleScale(int32_t internalResolutionItem, bool drsOn, float drsPercent);

// ctR, ctG, ctB of a "Color Temperature" item, as the CPU render context takes them.
void SetBlockColourTemperature(int32_t item, KOVAGPUParams& block);

// Fast Mode: quality at most 1 and the beam spot 0.7 times as wide.
void ApplyBlockFastMode(KOVAGPUParams& block);

// A zeroed render context holding the frame size, breathingScale 1 and the
// block's screen geometry (curvature, tubeShape, barrelPin, keystoneH,
// keystoneV, rotation, glassTilt, hLinearity, vLinearity, overscan, edgeMode):
// what the fit of the geometry to the frame reads.
KOVARenderContext BlockGeometryContext(const KOVAGPUParams& block, int width, int height);

}  // namespace kova
