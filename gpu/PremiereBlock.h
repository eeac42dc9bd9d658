// The editing host's GPU parameter block: the frame time the host's Time suite
// gives, the block packed from the clip's parameters, and the curvature fit
// computed on the block alone.
#pragma once
#include <cstdint>

#include "gpu/KOVA_Shared.h"
#include "gpu/SegmentParams.h"
#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova {

// The frame's time as the block takes it: the clip time in ticks, the ticks a
// second (both 0 without a usable Time suite) and the frame's length.
struct PrFrameTime {
  PrTime ticks = 0;
  PrTime ticksPerSecond = 0;
  float frameMs = 16.6667f;
};

// Asks "Premiere Time Suite" 1 (acquired and released through `suites`) for the
// ticks a second. When it answers without error and with at least 1: the clip
// time of `params` (0 without them), that rate, and ticks per frame x 1000 /
// ticks per second when the render parameters' ticks per frame is above 0.
// Otherwise 0, 0 and 16.6667 ms.
PrFrameTime PremiereFrameTime(SPBasicSuite* suites, const PrGPUFilterRenderParams* params);

// Every field of the frame's block from the clip's parameters (read through
// `source`), the host's render parameters (may be null), the frame size and
// time. The glitch plan stays 0 (the renders plan it); `apl` is 0.25.
void FillPremiereBlock(const SegmentParams& source, const PrGPUFilterRenderParams* params, uint32_t width,
                       uint32_t height, const PrFrameTime& time, KOVAGPUParams& block);

// fitScale of the block's geometry at the block's own seconds: 1 / the largest
// coordinate of 24 warped edge points (1 when that is at most 0.000001, and for a
// NaN or non-positive result).
void ComputeFitScaleGPU(KOVAGPUParams& block, int width, int height);

}  // namespace kova
