// The smooth ramp used by the shutter and by several pixel stages.
#pragma once

#include "engine/base/PixelShared.h"

namespace kova {

// t = (x - e0) / (e1 - e0) clamped to 0..1 (negative to 0 first, then the minimum
// with 1), result t * t * (3 - 2t): the shape S. Falling edges (e0 > e1) ramp from
// 1 down to 0. No guard against e0 == e1 (callers never pass equal edges).
inline float Smoothstep(float e0, float e1, float x) { return SmoothS((x - e0) / (e1 - e0)); }

}  // namespace kova
