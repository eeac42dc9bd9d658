// A parameter array as a host might pass it with only some parameters: every
// one of the kParamCount slots is absent (null) until a test sets it.
#pragma once
#include <array>

#include "platform/ae/EffectAPI.h"
#include "shell/ParamIndex.h"

namespace kova::test {

class SparseParams {
 public:
  SparseParams& Float(int index, double v) {
    Set(index).u.fs_d.value = v;
    return *this;
  }
  SparseParams& Popup(int index, int item) {
    Set(index).u.pd.value = item;
    return *this;
  }
  SparseParams& Checkbox(int index, bool on) {
    Set(index).u.bd.value = on;
    return *this;
  }
  PF_ParamDef** data() { return slots_.data(); }

 private:
  PF_ParamDef& Set(int index) {
    defs_[index] = PF_ParamDef{};
    slots_[index] = &defs_[index];
    return defs_[index];
  }
  std::array<PF_ParamDef, kParamCount> defs_{};
  std::array<PF_ParamDef*, kParamCount> slots_{};
};

}  // namespace kova::test
