// Reading one parameter through the host's check-out at the command's current
// time (its current time, time step and time scale): checked out, the value
// taken, checked in. A failed check-out gives the reader's default and checks
// nothing in.
#pragma once
#include <cstdint>

#include "gpu/BlockFieldRules.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// The parameter's record as checked out at the current time (checked in again);
// false when there is no check-out callback or it failed.
bool ReadParamDef(const PF_InData* in_data, int32_t index, PF_ParamDef* def);

float ReadParamFloat(const PF_InData* in_data, int32_t index);                              // 0 on failure
int32_t ReadParamInt(const PF_InData* in_data, int32_t index);                              // 1 on failure
double ReadParamDouble(const PF_InData* in_data, int32_t index, double fallback);
int32_t ReadParamIntDefault(const PF_InData* in_data, int32_t index, int32_t fallback);
bool ReadParamBool(const PF_InData* in_data, int32_t index);                                // false on failure

// The readers as a source of the block's field rules: sliders by ReadParamFloat,
// popups by ReadParamIntDefault, checkboxes by ReadParamBool.
class CheckedOutParams final : public BlockParamSource {
 public:
  explicit CheckedOutParams(const PF_InData* in_data) : in_data_(in_data) {}
  float Slider(int32_t index) const override { return ReadParamFloat(in_data_, index); }
  int32_t Popup(int32_t index, int32_t fallback) const override { return ReadParamIntDefault(in_data_, index, fallback); }
  bool Checkbox(int32_t index) const override { return ReadParamBool(in_data_, index); }

 private:
  const PF_InData* in_data_;
};

}  // namespace kova
