// A fresh instance's parameter array as the host holds it after parameter
// set-up: the input layer at 0 and the 225 declared definitions with their
// defaults, in index order.
#pragma once
#include <array>
#include <vector>

#include "RecordingHost.h"
#include "shell/Handlers.h"

namespace kova::test {

class DeclaredParams {
 public:
  DeclaredParams() {
    defs_.push_back(PF_ParamDef{});  // the input layer, declared by the host
    defs_[0].param_type = PF_Param_LAYER;
    {
      RecordingHost host;
      ok_ = ParamsSetup(&host.in_data, &host.out_data) == PF_Err_NONE && host.defs.size() == 225;
      defs_.insert(defs_.end(), host.defs.begin(), host.defs.end());
    }
    for (size_t i = 0; i < defs_.size() && i < ptrs_.size(); ++i) ptrs_[i] = &defs_[i];
  }
  bool ok() const { return ok_; }
  // As the host passes them with a command after set-up: the uu field holds
  // change flags (none) instead of the disk id.
  DeclaredParams& ClearChangeFlags() {
    for (PF_ParamDef& d : defs_) d.uu.change_flags = 0;
    return *this;
  }
  PF_ParamDef** params() { return ptrs_.data(); }
  PF_ParamDef& operator[](int index) { return defs_[index]; }

 private:
  std::vector<PF_ParamDef> defs_;
  std::array<PF_ParamDef*, 226> ptrs_{};
  bool ok_ = false;
};

}  // namespace kova::test
