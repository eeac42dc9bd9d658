// Reading a parameter's current value from the parameter array a command
// brings, with the value to use when the host did not pass that parameter.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

// The parameter at index, or null when the array or that entry is missing.
inline const PF_ParamDef* ParamAt(PF_ParamDef* const params[], int32_t index) {
  return (params && index >= 0) ? params[index] : nullptr;
}

inline double FloatParamOr(PF_ParamDef* const params[], int32_t index, double fallback) {
  const PF_ParamDef* p = ParamAt(params, index);
  return p ? p->u.fs_d.value : fallback;
}

// A stored popup keeps any value, the items' range or not. Every popup read
// holds it to 0..kPopupItemCeiling first, so that arithmetic on the item
// (item - 1 and the like) cannot overflow: a value beyond the items still acts
// as one beyond them, 0 and below act alike.
inline constexpr int32_t kPopupItemCeiling = 1 << 16;

inline int32_t PopupItemWithinCeiling(int32_t stored) {
  return stored < 0 ? 0 : (stored > kPopupItemCeiling ? kPopupItemCeiling : stored);
}

inline int32_t PopupParamOr(PF_ParamDef* const params[], int32_t index, int32_t fallback) {
  const PF_ParamDef* p = ParamAt(params, index);
  return PopupItemWithinCeiling(p ? p->u.pd.value : fallback);
}

inline bool CheckboxParamOr(PF_ParamDef* const params[], int32_t index, bool fallback) {
  const PF_ParamDef* p = ParamAt(params, index);
  return p ? p->u.bd.value != 0 : fallback;
}

}  // namespace kova
