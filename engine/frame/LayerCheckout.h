// A parameter checked out through the host's checkout_param callback for the
// length of a scope: checked in again when the holder goes, on every path
// (an exception raised through the render included).
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

class ParamCheckout {
 public:
  ParamCheckout() = default;
  ~ParamCheckout() { Checkin(); }
  ParamCheckout(const ParamCheckout&) = delete;
  ParamCheckout& operator=(const ParamCheckout&) = delete;

  // Checks out parameter `index` at `time`; true on success. A holder keeps one
  // check-out at a time: an earlier one is checked in first.
  bool Checkout(const PF_InData* in_data, PF_ParamIndex index, A_long time, A_long time_step, A_u_long time_scale) {
    Checkin();
    if (!in_data || !in_data->inter.checkout_param) return false;
    def_ = PF_ParamDef{};
    if (in_data->inter.checkout_param(in_data->effect_ref, index, time, time_step, time_scale, &def_) != PF_Err_NONE)
      return false;
    in_data_ = in_data;
    return true;
  }

  // Checks the parameter in (when one is held); the check-in's result, or 0.
  PF_Err Checkin() {
    if (!in_data_) return PF_Err_NONE;
    const PF_InData* in = in_data_;
    in_data_ = nullptr;
    return in->inter.checkin_param ? in->inter.checkin_param(in->effect_ref, &def_) : PF_Err_NONE;
  }

  bool held() const { return in_data_ != nullptr; }
  PF_ParamDef& def() { return def_; }
  // The layer's world when a layer is held and has pixels, else null.
  PF_EffectWorld* layer() { return (held() && def_.u.ld.data) ? &def_.u.ld : nullptr; }

 private:
  const PF_InData* in_data_ = nullptr;
  PF_ParamDef def_{};
};

}  // namespace kova
