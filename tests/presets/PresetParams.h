// The declared-defaults parameter array with the reads the preset tests make.
#pragma once
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/ae/EffectAPI.h"
#include "shell/DeclaredParamArray.h"
#include "shell/ParamTable.h"

namespace kova::test {

class PresetParams : public DeclaredParamArray {
 public:
  void ClearFlags() {
    for (int i = 0; i < kParamCount; ++i) (*this)[i].uu.change_flags = 0;
  }

  double Float(int index) const { return (*this)[index].u.fs_d.value; }
  A_long Choice(int index) const {
    const PF_ParamDef& p = (*this)[index];
    return p.param_type == PF_Param_CHECKBOX ? p.u.bd.value : p.u.pd.value;
  }
  PF_Pixel Color() const { return (*this)[kParamColor].u.cd.value; }
  bool Flagged(int index) const { return (*this)[index].uu.change_flags == PF_ChangeFlag_CHANGED_VALUE; }
};

// The bits of a double, to compare floats exactly.
inline uint64_t Bits(double v) {
  uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  return b;
}

}  // namespace kova::test
