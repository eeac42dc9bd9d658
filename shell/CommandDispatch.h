// EffectMain's dispatch table: one handler slot per command number. Slots can be
// replaced (tests put recorders in them); unhandled commands have no slot.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova {

using CommandHandler = PF_Err (*)(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                                  PF_LayerDef* output, void* extra);

// The handler of a command number, or null when the command is not handled.
CommandHandler GetCommandHandler(int32_t cmd);
// Replaces the handler of a handled command; returns the previous one. Commands
// that are not handled cannot be given a handler (returns null, changes nothing).
CommandHandler SetCommandHandler(int32_t cmd, CommandHandler handler);

// Runs the command: the handler's result, 0 for unhandled commands. Integer
// errors raised inside a handler become the result; any other exception becomes
// 4 (out of memory) or 512.
PF_Err DispatchCommand(int32_t cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra);

// The editing host's command log (at most 200 lines per process).
void LogEditingHostCommand(const PF_InData* in_data, int32_t cmd);

}  // namespace kova
