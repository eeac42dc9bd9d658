// The editing host's own pixel formats (BGRA 8/16/32-bit float, VUYA 8-bit and
// float), which the host's iterate suites do not serve: the frame is rendered
// serially through scratch worlds of a working depth. The context is the
// finished frame context; it is the same when the call returns.
#pragma once
#include <cstdint>

#include "engine/KOVARenderContext.h"
#include "platform/ae/EffectAPI.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// True for 'bgra', 'Bgra', 'BGra', 'BGaL', 'vuya' and 'VUya'.
bool IsPremiereFrameFormat(uint32_t tag);

PF_Err RenderPremiereFormats(PF_InData* in_data, SuiteHandler& suites, KOVARenderContext& ctx, PF_EffectWorld* input,
                             PF_EffectWorld* output, int32_t startRow, int32_t endRow);

}  // namespace kova
