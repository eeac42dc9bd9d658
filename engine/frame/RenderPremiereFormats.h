// The editing host's own pixel formats (BGRA 8/16/32-bit float and float
// linear, VUYA 8-bit and float), which the host's iterate suites do not serve:
// the frame is imported into scratch images of an ARGB working depth, blended
// with earlier frames or re-fetched at the posterised time, rendered serially
// on the calling thread by the kernel of that depth, enlarged when reduced, and
// exported back into the frame. The context is the finished frame context; the
// fields pointed at scratch data for the pass are put back on every way out.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "platform/ae/EffectAPI.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// True for 'bgra', 'Bgra', 'BGra', 'BGaL', 'vuya' and 'VUya'.
bool IsPremiereFrameFormat(uint32_t tag);

// The time layer 0 is fetched at for Temporal Posterize: the start of the
// 1/fps step that holds the current time, in host units,
// floor(floor(current / scale x fps) / fps x scale) in double. False (no
// fetch) for a rate at or below 0.0001, a time step below 1 or a time scale of 0.
bool PosterizedFetchTime(double posterizeFPS, A_long currentTime, A_long timeStep, A_u_long timeScale, A_long* time);

// 516 when in_data, ctx, input or output is null or either has no pixels;
// otherwise 0, every failure inside answered by copying the input to the output.
// Rows startRow..endRow of the output are rendered (all rows of a reduced pass).
PF_Err RenderPremiereFormats(PF_InData* in_data, SuiteHandler& suites, KOVARenderContext* ctx, PF_EffectWorld* input,
                             PF_EffectWorld* output, int32_t startRow, int32_t endRow);

}  // namespace kova
