// The registration entry and the PiPL properties kept as data.
#pragma once
#include <cstdint>
#include <span>

#include "platform/ae/EffectAPI.h"

namespace kova {

// Calls the host's registration callback once with the effect's identity and
// returns its result (512 when there is no callback).
PF_Err RegisterEffect(void* hostPtr, PF_PluginDataCB2 callback);

// One PiPL property: a key, then either a text, a number or a pair of numbers.
struct PiPLProperty {
  uint32_t key;  // HostCode order ('kind' == 0x6B696E64)
  enum class Kind { Text, Number, Pair } kind;
  const char* text;
  uint32_t number;
  uint32_t second;
};
std::span<const PiPLProperty> PiPLProperties();

}  // namespace kova
