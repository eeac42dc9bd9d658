#include "shell/Handlers.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace kova {

// Appends parameters 1..225 in index order; the first failure of the host
// stops the declaration and is returned with num_params left as it was.
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data) {
  if (!in_data || !out_data) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (!in_data->inter.add_param) return PF_Err_BAD_CALLBACK_PARAM;
  for (const ParamRow& row : ParamRows()) {
    PF_ParamDef def = MakeParamDef(row);
    if (PF_Err err = in_data->inter.add_param(in_data->effect_ref, -1, &def)) return err;
  }
  out_data->num_params = kParamCount;
  return PF_Err_NONE;
}

}  // namespace kova
