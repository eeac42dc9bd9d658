// The smart-render command on the CPU: the input and output worlds come from
// the host's smart-render callbacks; the frame is rendered by RenderInternal
// with the smart flag; a failed render leaves the output a copy of the input.
// Every check-out (the input, and the parameters checked out when the host
// brings no parameter array) is returned on every path, a raised 516 included.
#include "engine/frame/CheckedOutParamsRender.h"
#include "engine/frame/RenderInternal.h"
#include "platform/ae/SuiteHandler.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

// The input layer's pixels, checked in when the holder goes unless already done.
class InputPixels {
 public:
  InputPixels(PF_ProgPtr ref, const PF_SmartRenderCallbacks* cb) : ref_(ref), cb_(cb) {}
  ~InputPixels() { Checkin(); }
  InputPixels(const InputPixels&) = delete;
  InputPixels& operator=(const InputPixels&) = delete;

  PF_Err Checkout() {
    const PF_Err err = cb_->checkout_layer_pixels(ref_, kParamInput, &world_);
    held_ = err == PF_Err_NONE;
    return err;
  }
  PF_Err Checkin() {
    if (!held_) return PF_Err_NONE;
    held_ = false;
    return cb_->checkin_layer_pixels(ref_, kParamInput);
  }
  PF_EffectWorld* world() const { return world_; }

 private:
  PF_ProgPtr ref_;
  const PF_SmartRenderCallbacks* cb_;
  PF_EffectWorld* world_ = nullptr;
  bool held_ = false;
};

bool BothHavePixels(const PF_EffectWorld* a, const PF_EffectWorld* b) { return a && b && a->data && b->data; }

// The world-transform copy of the input into the output.
void CopyWithTransformSuite(PF_InData* in_data, SuiteHandler& suites, PF_EffectWorld* input, PF_EffectWorld* output) {
  const PF_WorldTransformSuite1* wt =
      suites.Require<PF_WorldTransformSuite1>(kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1);
  wt->copy(in_data->effect_ref, input, output, nullptr, nullptr);
}

}  // namespace

PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], void* extra) {
  const PF_SmartRenderExtra* ex = static_cast<const PF_SmartRenderExtra*>(extra);
  const PF_SmartRenderCallbacks* cb = ex ? ex->cb : nullptr;
  if (!in_data || !cb || !cb->checkout_layer_pixels || !cb->checkin_layer_pixels || !cb->checkout_output)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;

  InputPixels in(in_data->effect_ref, cb);
  if (PF_Err err = in.Checkout()) return err;
  PF_EffectWorld* output = nullptr;
  if (PF_Err err = cb->checkout_output(in_data->effect_ref, &output)) {
    in.Checkin();
    return err;
  }
  PF_EffectWorld* input = in.world();
  const uint64_t origin = PackOrigin(int16_t(in_data->output_origin_x), int16_t(in_data->output_origin_y));
  SuiteHandler suites(in_data->pica_basicP);

  PF_Err result;
  if (params) {
    if (params[kParamInput] && input) params[kParamInput]->u.ld = *input;
    const bool copyable = in_data->pica_basicP && BothHavePixels(input, output);
    if (copyable) CopyWithTransformSuite(in_data, suites, input, output);  // the output starts as the source
    result = RenderInternal(in_data, out_data, params, output, input, 1, origin);
    if (result != PF_Err_NONE && copyable) {
      CopyWithTransformSuite(in_data, suites, input, output);  // a failed or interrupted render shows the source
      const PF_Err checkin = in.Checkin();
      return result == PF_Interrupt_CANCEL ? result : checkin;  // the host hears of its interrupt
    }
  } else {
    result = RenderWithCheckedOutParams(in_data, out_data, input, output, origin, suites);
  }
  const PF_Err checkin = in.Checkin();
  return result != PF_Err_NONE ? result : checkin;
}

}  // namespace kova
