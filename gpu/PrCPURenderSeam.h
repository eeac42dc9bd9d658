// The switch that makes the editing host's CPU fallback find its CPU render
// failed, so that the passthrough behind it can be exercised: the environment
// variable below set to "1" (kova-host's --inject cpu-render sets it). The CPU
// render itself refuses only arguments the fallback never passes.
#pragma once

namespace kova {

inline constexpr const char* kPrFailCPURenderVariable = "KOVA_PRGPU_FAIL_CPU_RENDER";

bool PrCPURenderFailsOnRequest();

}  // namespace kova
