// The parameter panel update (command 14) with the adapter source it names the
// "Detected GPU" button from.
#pragma once
#include "platform/adapters/AdapterSource.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// UpdateParamsUI with the graphics adapters taken from `adapters`.
PF_Err UpdateParamsUIWith(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                          const AdapterSource& adapters);

}  // namespace kova
