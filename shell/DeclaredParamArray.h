// A parameter array as a fresh instance has it: 226 records (the input layer and
// the 225 declared parameters) holding their declared types and default values,
// change flags clear, with the array of pointers to them that commands pass.
#pragma once
#include <array>

#include "platform/ae/EffectAPI.h"
#include "shell/ParamTable.h"

namespace kova {

class DeclaredParamArray {
 public:
  DeclaredParamArray() {
    records_[0].param_type = PF_Param_LAYER;
    for (const ParamRow& row : ParamRows()) {
      PF_ParamDef& p = records_[row.index];
      p.param_type = static_cast<PF_ParamType>(row.kind);
      switch (row.kind) {
        case ParamKind::kFloat: p.u.fs_d.value = row.CurrentValue(); break;
        case ParamKind::kPopup: p.u.pd.value = static_cast<A_long>(row.default_value); break;
        case ParamKind::kCheckbox: p.u.bd.value = static_cast<A_long>(row.default_value); break;
        case ParamKind::kColor: p.u.cd.value = row.color; break;
        default: break;
      }
    }
    for (int i = 0; i < kParamCount; ++i) pointers_[i] = &records_[i];
  }
  DeclaredParamArray(const DeclaredParamArray&) = delete;
  DeclaredParamArray& operator=(const DeclaredParamArray&) = delete;

  PF_ParamDef** data() { return pointers_.data(); }
  PF_ParamDef* const* data() const { return pointers_.data(); }
  PF_ParamDef& operator[](int index) { return records_[index]; }
  const PF_ParamDef& operator[](int index) const { return records_[index]; }
  // Takes a record out of the array (the array then holds null there).
  void Remove(int index) { pointers_[index] = nullptr; }

 private:
  std::array<PF_ParamDef, kParamCount> records_{};
  std::array<PF_ParamDef*, kParamCount> pointers_{};
};

}  // namespace kova
