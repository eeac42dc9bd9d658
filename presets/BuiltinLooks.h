// The own values of the built-in looks: what each look writes over the base
// values. This table is the only place that holds them.
#pragma once
#include <span>

#include "presets/LookEntry.h"

namespace kova {

struct BuiltinLook {
  int number;                           // preset number, 2..151
  std::span<const LookEntry> entries;   // 1..47 values, each parameter once
};

// The looks in number order.
std::span<const BuiltinLook> BuiltinLooks();
// The look with this preset number, or null.
const BuiltinLook* FindBuiltinLook(int number);

}  // namespace kova
