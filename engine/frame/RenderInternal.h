// The CPU render engine's single entry: renders one frame into `output`.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

// origin: x in the low 32 bits, y in the high 32 bits (each a signed 32-bit value).
inline uint64_t PackOrigin(int32_t x, int32_t y) { return uint64_t(uint32_t(x)) | (uint64_t(uint32_t(y)) << 32); }
inline int32_t OriginX(uint64_t origin) { return int32_t(uint32_t(origin & 0xFFFFFFFFu)); }
inline int32_t OriginY(uint64_t origin) { return int32_t(uint32_t(origin >> 32)); }

PF_Err RenderInternal(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      PF_LayerDef* input, int smart, uint64_t origin);

}  // namespace kova
