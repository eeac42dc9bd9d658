/*
 * Chooses the input layer for a frame, checking it out from the host when the one passed in has no
 * pixels, then hands everything to RenderInternal. A successful check-out is paired with a
 * check-in on both the normal and the exception path.
 */
#include "engine/frame/RenderInternal.h"
#include "shell/EffectIdentity.h"
#include "shell/Handlers.h"

namespace kova {

PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output) {
  // The cast keeps the low 16 bits as a signed number, so 65535 becomes -1.
  const int32_t ox = in_data ? int16_t(in_data->output_origin_x) : 0;
  const int32_t oy = in_data ? int16_t(in_data->output_origin_y) : 0;

  // Without the parameter array or the output record there is no check-out and
  // no flag: the renderer's argument check answers.
  const bool recordsPresent = in_data && out_data && params;
  PF_LayerDef* input = (params && params[0]) ? &params[0]->u.ld : nullptr;
  PF_ParamDef checkedOut{};
  bool haveCheckout = false;
  if (recordsPresent && input && !input->data && in_data->inter.checkout_param) {
    if (in_data->inter.checkout_param(in_data->effect_ref, 0, in_data->current_time, in_data->time_step,
                                      in_data->time_scale, &checkedOut) == PF_Err_NONE) {
      haveCheckout = true;
      input = &checkedOut.u.ld;
    }
  }
  if (recordsPresent && IsPremiere(in_data)) out_data->out_flags |= PF_OutFlag_FORCE_RERENDER;

  PF_Err err = PF_Err_NONE;
  try {
    err = RenderInternal(in_data, out_data, params, output, input, 0, PackOrigin(ox, oy));
  } catch (...) {
    // The layer goes back to the host before the exception travels on; the check-in further down
    // is not reached then.
    if (haveCheckout && in_data->inter.checkin_param) in_data->inter.checkin_param(in_data->effect_ref, &checkedOut);
    throw;
  }
  if (haveCheckout && in_data->inter.checkin_param) in_data->inter.checkin_param(in_data->effect_ref, &checkedOut);
  return err;
}

}  // namespace kova
