// A fresh instance's parameter array as the host holds it after parameter
// set-up: the input layer at 0 and the 225 declared definitions with their
// defaults, in index order.
#pragma once
#include <array>
#include <vector>

#include "shell/Handlers.h"

namespace kova::test {

class DeclaredParams {
 public:
  DeclaredParams() {
    defs_.reserve(226);
    defs_.push_back(PF_ParamDef{});  // the input layer, declared by the host
    defs_[0].param_type = PF_Param_LAYER;
    current_ = this;
    PF_InData in{};
    PF_OutData out{};
    in.inter.add_param = &Add;
    ok_ = ParamsSetup(&in, &out) == PF_Err_NONE && defs_.size() == 226;
    current_ = nullptr;
    for (size_t i = 0; i < defs_.size() && i < ptrs_.size(); ++i) ptrs_[i] = &defs_[i];
  }
  bool ok() const { return ok_; }
  PF_ParamDef** params() { return ptrs_.data(); }
  PF_ParamDef& operator[](int index) { return defs_[index]; }

 private:
  static PF_Err Add(PF_ProgPtr, PF_ParamIndex, PF_ParamDef* def) {
    current_->defs_.push_back(*def);
    return PF_Err_NONE;
  }
  static inline DeclaredParams* current_ = nullptr;
  std::vector<PF_ParamDef> defs_;
  std::array<PF_ParamDef*, 226> ptrs_{};
  bool ok_ = false;
};

}  // namespace kova::test
