// The float kernel's cosine scanline factor over the pixels of a span, a lane
// per pixel: CosineScanlineFactorOf (engine/kernels/CosineScanlineFloat.h) on
// vectors, the same bits as the one-float form on each lane.
#pragma once
#include <cstddef>

#include "engine/kernels/CosineScanlineFloat.h"

namespace kova {

// factor[i] for the row, time and colour of pixel i, i < n (n at most kPixelSpanWidth).
void CosineScanlineFactorsInLanes(const CosineScanlineSettings& k, const float* row, const float* t,
                                  const float* r, const float* g, const float* b, size_t n, float* factor);

}  // namespace kova
