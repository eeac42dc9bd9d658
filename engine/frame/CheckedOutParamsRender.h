// The CPU render of a frame when the host brought no parameter array: every
// parameter is checked out at the current time for the render and checked in
// again afterwards (a failed check-out stays a zero-filled record). Shared by
// the smart render on the CPU and the CPU fallback of the GPU smart render.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// RenderInternal (smart flag set) from `input` (entry 0's layer) into `output`;
// when it fails or is interrupted, the output becomes a copy of the input.
// Returns the render's result.
PF_Err RenderWithCheckedOutParams(PF_InData* in_data, PF_OutData* out_data, PF_EffectWorld* input,
                                  PF_EffectWorld* output, uint64_t origin, SuiteHandler& suites);

}  // namespace kova
