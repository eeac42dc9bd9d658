// The time the editing host's CPU fallback hands the CPU render. The block keeps
// the clip's ticks, which do not fit the CPU context's 32-bit host time; the CPU
// render gets a copy whose time is ten-thousandths of a second (`timeScale`
// 9999, so the CPU side's timeValue / (timeScale + 1) is the clip's seconds to
// float precision: 0.1 ms up to 28 minutes, saturating after 59 hours).
#pragma once
#include <cstdint>

#include "gpu/KOVA_Shared.h"

namespace kova {

inline constexpr float kPrCPURenderTimeScale = 9999.0f;

// A copy of `block` with timeScale 9999 and timeValue = round(clipTicks /
// ticksPerSecond x 10000), worked in double (0 without a tick rate).
KOVAGPUParams BlockForCPURender(const KOVAGPUParams& block, int64_t clipTicks, int64_t ticksPerSecond);

}  // namespace kova
