/*
 * Gathers the pointer array RenderInternal reads from three heap arrays that live until the
 * function returns, aiming each declared entry at a checked-out definition or at a zero-filled
 * record.
 */
#include "engine/frame/CheckedOutParamsRender.h"

#include <memory>

#include "engine/frame/CopyInputToOutput.h"
#include "engine/frame/LayerCheckout.h"
#include "engine/frame/RenderInternal.h"
#include "shell/ParamIndex.h"

namespace kova {

PF_Err RenderWithCheckedOutParams(PF_InData* in_data, PF_OutData* out_data, PF_EffectWorld* input,
                                  PF_EffectWorld* output, uint64_t origin, SuiteHandler& suites) {
  std::unique_ptr<ParamCheckout[]> checkouts(new ParamCheckout[kParamCount]);
  // The trailing parentheses zero the records; without them a failed check-out would hand the
  // render indeterminate values.
  std::unique_ptr<PF_ParamDef[]> zeroed(new PF_ParamDef[kParamCount]());
  std::unique_ptr<PF_ParamDef*[]> params(new PF_ParamDef*[kParamCount]);
  // Copies the world's record, not its pixels; a null input leaves this entry zeroed.
  if (input) zeroed[kParamInput].u.ld = *input;
  params[kParamInput] = &zeroed[kParamInput];
  for (int32_t i = kParamFirstDeclared; i <= kParamLastDeclared; ++i) {
    const bool held =
        checkouts[i].Checkout(in_data, i, in_data->current_time, in_data->time_step, in_data->time_scale);
    params[i] = held ? &checkouts[i].def() : &zeroed[i];
  }
  const PF_Err result = RenderInternal(in_data, out_data, params.get(), output, input, 1, origin);
  if (result != PF_Err_NONE) CopyInputToOutput(in_data, suites, input, output);  // failed or interrupted: the source
  return result;
}

}  // namespace kova
