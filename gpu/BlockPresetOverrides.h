// The block fields that a stored "Preset" value of 2..15 replaces, preset by
// preset: the built-in looks as the GPU block knows them. Values outside 2..15
// (Custom, and any value stored beyond the list) replace nothing.
#pragma once
#include <cstdint>
#include <span>

#include "gpu/KOVA_Shared.h"

namespace kova {

struct BlockOverride {
  int16_t field;  // block field index
  float value;
};

std::span<const BlockOverride> BlockPresetOverrides(int32_t preset);

// Writes the overrides of `preset` into the block.
void ApplyBlockPresetOverrides(int32_t preset, KOVAGPUParams& block);

}  // namespace kova
