// A private copy of a parameter array: all 226 records (an absent one becomes
// an all-zero record) with the pointer array over them. Changes to the copy
// never reach the host.
#pragma once
#include <vector>

#include "platform/ae/EffectAPI.h"
#include "shell/ParamIndex.h"

namespace kova {

class PreviewParamCopy {
 public:
  explicit PreviewParamCopy(PF_ParamDef* const params[]) : records_(kParamCount), pointers_(kParamCount) {
    for (int i = 0; i < kParamCount; ++i) {
      if (params && params[i]) records_[size_t(i)] = *params[i];
      pointers_[size_t(i)] = &records_[size_t(i)];
    }
  }
  PreviewParamCopy(const PreviewParamCopy&) = delete;
  PreviewParamCopy& operator=(const PreviewParamCopy&) = delete;

  PF_ParamDef** params() { return pointers_.data(); }
  PF_ParamDef& operator[](int index) { return records_[size_t(index)]; }

 private:
  std::vector<PF_ParamDef> records_;
  std::vector<PF_ParamDef*> pointers_;
};

}  // namespace kova
