// A fake input record whose add_param records every appended definition and
// can be told to fail at the n-th call.
#pragma once
#include <vector>

#include "platform/ae/EffectAPI.h"

namespace kova::test {

class RecordingHost {
 public:
  RecordingHost() {
    current_ = this;
    in_data.inter.add_param = &AddParam;
    out_data.num_params = kUntouched;
  }
  ~RecordingHost() { current_ = nullptr; }

  // Makes the n-th call (1-based) return `err` without recording.
  void FailAt(int n, PF_Err err) {
    fail_at_ = n;
    fail_err_ = err;
  }

  static constexpr A_long kUntouched = -7;
  PF_InData in_data{};
  PF_OutData out_data{};
  std::vector<PF_ParamDef> defs;      // successful appends in call order
  std::vector<PF_ParamIndex> indices;  // the index argument of each append
  int calls = 0;

 private:
  static PF_Err AddParam(PF_ProgPtr, PF_ParamIndex index, PF_ParamDef* def) {
    RecordingHost* h = current_;
    if (++h->calls == h->fail_at_) return h->fail_err_;
    h->defs.push_back(*def);
    h->indices.push_back(index);
    return PF_Err_NONE;
  }
  static inline RecordingHost* current_ = nullptr;
  int fail_at_ = 0;
  PF_Err fail_err_ = PF_Err_NONE;
};

}  // namespace kova::test
