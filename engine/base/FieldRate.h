// The field rate of a refresh mode: the mains and field frequency that the
// beam's timing, the magnetic ripple and the camera shutter all follow.
#pragma once
#include <cstdint>

namespace kova {

// 50 for refresh modes 2 (PAL) and 3 (SECAM), else 60.
inline float FieldRateOf(int32_t refreshRate) { return (refreshRate == 2 || refreshRate == 3) ? 50.0f : 60.0f; }

}  // namespace kova
