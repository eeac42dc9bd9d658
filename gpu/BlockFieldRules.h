// Where each field of the GPU parameter block comes from, one row per field in
// block order: a parameter copied as it is, scaled from percent, 1 + percent, a
// popup item made 0-based, a constant, zero, or derived by the builder itself.
// The effect-host builder fills every rule but `kDerived` from this table; the
// preview builder reads the same table from its parameter copy.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "gpu/KOVA_Shared.h"
#include "shell/ParamIndex.h"

namespace kova {

enum class BlockFieldRule : uint8_t {
  kCopy,          // the parameter as it holds it (slider value, popup item, checkbox 0/1)
  kPercent,       // a slider / 100
  kOnePlusPercent,  // 1 + a slider / 100
  kItemMinusOne,  // a popup item - 1
  kConstant,      // `value`
  kZero,          // never set by the effect-host builder (preset-only or unused fields)
  kDerived,       // computed by the builder
};

struct BlockFieldRow {
  const char* field;    // the block field's name
  BlockFieldRule rule;
  int16_t param;        // the parameter of kCopy .. kItemMinusOne, else -1
  float value;          // kConstant: the value; kCopy of a popup: what a failed read gives
};

// The 218 rows, in block order.
std::span<const BlockFieldRow, KOVA_GPU_PARAMS_FIELD_COUNT> BlockFieldRows();

// The block index of a field name, or -1; usable in constant expressions.
constexpr int BlockFieldIndex(std::string_view name) {
  for (std::size_t i = 0; i < std::size(kKOVAGPUParamsFields); ++i)
    if (name == kKOVAGPUParamsFields[i].name) return int(i);
  return -1;
}

// Where a builder reads the parameters: the host's check-outs, or an array.
class BlockParamSource {
 public:
  virtual ~BlockParamSource() = default;
  virtual float Slider(int32_t index) const = 0;
  virtual int32_t Popup(int32_t index, int32_t fallback) const = 0;
  virtual bool Checkbox(int32_t index) const = 0;
};

// Every field whose rule is not kDerived, in block order, from `source`.
void FillBlockByRules(const BlockParamSource& source, KOVAGPUParams& block);

// One row's value (a kDerived row gives 0).
float BlockRuleValue(const BlockFieldRow& row, const BlockParamSource& source);

}  // namespace kova
