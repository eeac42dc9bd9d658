// A parameter array as the presets see it: 226 records (the input layer and the
// 225 declared parameters) holding their declared types and default values,
// change flags clear.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/ae/EffectAPI.h"
#include "shell/ParamTable.h"

namespace kova::test {

class PresetParams {
 public:
  PresetParams() {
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
  PresetParams(const PresetParams&) = delete;
  PresetParams& operator=(const PresetParams&) = delete;

  PF_ParamDef** data() { return pointers_.data(); }
  PF_ParamDef& operator[](int index) { return records_[index]; }
  // Takes a record out of the array (the array then holds null there).
  void Remove(int index) { pointers_[index] = nullptr; }
  void ClearFlags() {
    for (PF_ParamDef& p : records_) p.uu.change_flags = 0;
  }

  double Float(int index) const { return records_[index].u.fs_d.value; }
  A_long Choice(int index) const {
    return records_[index].param_type == PF_Param_CHECKBOX ? records_[index].u.bd.value : records_[index].u.pd.value;
  }
  PF_Pixel Color() const { return records_[kParamColor].u.cd.value; }
  bool Flagged(int index) const { return records_[index].uu.change_flags == PF_ChangeFlag_CHANGED_VALUE; }

 private:
  std::array<PF_ParamDef, kParamCount> records_{};
  std::array<PF_ParamDef*, kParamCount> pointers_{};
};

// The bits of a double, to compare floats exactly.
inline uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace kova::test
