/*
 * Reads effect parameters through one shared path: ReadParamDef checks the record out and back in,
 * and the typed readers pick one value from the caller's copy or fall back to a default. No state
 * is kept between calls, so each read is a fresh check-out.
 */
#include "gpu/ParamReaders.h"

namespace kova {

// Cleared first, so an early failure leaves an empty record.
bool ReadParamDef(const PF_InData* in_data, int32_t index, PF_ParamDef* def) {
  *def = PF_ParamDef{};
  if (!in_data || !in_data->inter.checkout_param) return false;
  if (in_data->inter.checkout_param(in_data->effect_ref, index, in_data->current_time, in_data->time_step,
                                    in_data->time_scale, def) != PF_Err_NONE)
    return false;
  // The check-in gets a copy, so whatever the host does to that record cannot change the values
  // returned to the caller.
  PF_ParamDef copy = *def;
  if (in_data->inter.checkin_param) in_data->inter.checkin_param(in_data->effect_ref, &copy);
  return true;
}

float ReadParamFloat(const PF_InData* in_data, int32_t index) {
  PF_ParamDef def;
  return ReadParamDef(in_data, index, &def) ? float(def.u.fs_d.value) : 0.0f;
}

// A popup's item and a checkbox's value share the record's first value word.
int32_t ReadParamIntDefault(const PF_InData* in_data, int32_t index, int32_t fallback) {
  PF_ParamDef def;
  if (!ReadParamDef(in_data, index, &def)) return fallback;
  // The record's own type decides which union member is read.
  return def.param_type == PF_Param_CHECKBOX ? def.u.bd.value : def.u.pd.value;
}

int32_t ReadParamInt(const PF_InData* in_data, int32_t index) { return ReadParamIntDefault(in_data, index, 1); }

double ReadParamDouble(const PF_InData* in_data, int32_t index, double fallback) {
  PF_ParamDef def;
  return ReadParamDef(in_data, index, &def) ? def.u.fs_d.value : fallback;
}

bool ReadParamBool(const PF_InData* in_data, int32_t index) {
  PF_ParamDef def;
  return ReadParamDef(in_data, index, &def) && def.u.bd.value != 0;
}

}  // namespace kova
