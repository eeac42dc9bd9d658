// The text dump of the editing host's first three parameter blocks
// ("KOVA_PrGPU_params_N.txt" in the temporary folder), for reading a block as
// the filter built it.
#pragma once
#include <atomic>
#include <cstdint>

#include "gpu/KOVA_Shared.h"

namespace kova {

inline constexpr uint32_t kPremiereParamsDumps = 3;

// While `counter` is below three: counts one and writes dump number `counter`
// (a file that cannot be opened is skipped, and still counts). `preset` is the
// Preset popup's item. Returns the number written to, 0 when past the three.
uint32_t DumpPremiereParams(std::atomic<uint32_t>& counter, const KOVAGPUParams& block, uint32_t width,
                            uint32_t height, int32_t preset);

// The process's counter, the one the filter's builds count on.
std::atomic<uint32_t>& PremiereParamsDumpCounter();

}  // namespace kova
