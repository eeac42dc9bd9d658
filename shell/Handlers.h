// The command handlers EffectMain dispatches to, with the arguments each takes.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

// The handlers here take only the EffectMain arguments they need, so a definition has to match its
// declaration exactly or the call from the dispatcher fails to link.
PF_Err About(PF_InData* in_data, PF_OutData* out_data);
PF_Err GlobalSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err ParamsSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err SequenceSetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err SequenceResetup(PF_InData* in_data, PF_OutData* out_data);
PF_Err SequenceFlatten(PF_InData* in_data, PF_OutData* out_data);
// With no out_data, this handler can report to the host only through its return value.
PF_Err SequenceSetdown(PF_InData* in_data);
PF_Err Render(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output);
PF_Err UserChangedParam(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], void* extra);
PF_Err UpdateParamsUI(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);
PF_Err AudioRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[]);
PF_Err AudioSetup(PF_InData* in_data, PF_OutData* out_data);
// `extra` arrives untyped, so a definition must cast it to the structure the host passes with this
// command; the compiler cannot catch a wrong cast.
PF_Err SmartPreRender(PF_InData* in_data, PF_OutData* out_data, void* extra);
PF_Err SmartRender(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], void* extra);
PF_Err GetFlattenedSequenceData(PF_InData* in_data, PF_OutData* out_data);
// This one takes both the output layer and `extra`.
PF_Err SmartRenderGPU(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef* output,
                      void* extra);
PF_Err GPUDeviceSetup(PF_InData* in_data, PF_OutData* out_data, void* extra);
PF_Err GPUDeviceSetdown(PF_InData* in_data, PF_OutData* out_data, void* extra);

}  // namespace kova
