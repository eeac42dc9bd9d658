// Derivations that complete a GPU parameter block after its parameters were
// read: the picture-level feedback, the tube-physics fields and the glitch plan.
// Each works in place, in 32-bit float, on the block's own fields only, through
// the same formulas as the CPU render context. A null block is ignored.
#pragma once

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

}  // namespace kova
