/*
 * Routes a command number to its handler through a table of function pointers. The adapters give
 * the handlers one common signature, so a slot can hold any of them and DispatchCommand needs no
 * switch. DispatchCommand looks up the slot, calls it and turns exceptions into error codes, so
 * none thrown by a handler reaches its caller. SetCommandHandler swaps entries in the same table,
 * which changes later dispatches. LogEditingHostCommand stands apart: it only writes a log line
 * and runs no command.
 */
#include "shell/CommandDispatch.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <new>

#include "platform/os/TempFolder.h"
#include "shell/EffectIdentity.h"
#include "shell/Handlers.h"

namespace kova {
namespace {

// Adapters from the uniform slot signature to each handler's own arguments.
PF_Err DoAbout(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) { return About(in, out); }
PF_Err DoGlobalSetup(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return GlobalSetup(in, out);
}
PF_Err DoParamsSetup(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return ParamsSetup(in, out);
}
PF_Err DoSequenceSetup(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return SequenceSetup(in, out);
}
PF_Err DoSequenceResetup(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return SequenceResetup(in, out);
}
PF_Err DoSequenceFlatten(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return SequenceFlatten(in, out);
}
PF_Err DoSequenceSetdown(PF_InData* in, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) {
  return SequenceSetdown(in);
}
PF_Err DoRender(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef* o, void*) {
  return Render(in, out, p, o);
}
PF_Err DoUserChangedParam(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef*, void* e) {
  return UserChangedParam(in, out, p, e);
}
PF_Err DoUpdateParamsUI(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef*, void*) {
  return UpdateParamsUI(in, out, p);
}
PF_Err DoAudioRender(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef*, void*) {
  return AudioRender(in, out, p);
}
PF_Err DoAudioSetup(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return AudioSetup(in, out);
}
PF_Err DoSmartPreRender(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void* e) {
  return SmartPreRender(in, out, e);
}
PF_Err DoSmartRender(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef*, void* e) {
  return SmartRender(in, out, p, e);
}
PF_Err DoGetFlattened(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void*) {
  return GetFlattenedSequenceData(in, out);
}
PF_Err DoSmartRenderGPU(PF_InData* in, PF_OutData* out, PF_ParamDef** p, PF_LayerDef* o, void* e) {
  return SmartRenderGPU(in, out, p, o, e);
}
PF_Err DoGPUDeviceSetup(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void* e) {
  return GPUDeviceSetup(in, out, e);
}
PF_Err DoGPUDeviceSetdown(PF_InData* in, PF_OutData* out, PF_ParamDef**, PF_LayerDef*, void* e) {
  return GPUDeviceSetdown(in, out, e);
}

constexpr int kTableSize = PF_Cmd_NUM_CMDS;

// The table is built on the first call, exactly once even if threads arrive together, so it is
// ready even when another static initializer asks for it.
std::array<CommandHandler, kTableSize>& Table() {
  static std::array<CommandHandler, kTableSize> table = [] {
    // Value initialization sets each slot to null, which is how a command without an assignment
    // below comes to be unhandled.
    std::array<CommandHandler, kTableSize> t{};
    t[PF_Cmd_ABOUT] = DoAbout;
    t[PF_Cmd_GLOBAL_SETUP] = DoGlobalSetup;
    t[PF_Cmd_PARAMS_SETUP] = DoParamsSetup;
    t[PF_Cmd_SEQUENCE_SETUP] = DoSequenceSetup;
    t[PF_Cmd_SEQUENCE_RESETUP] = DoSequenceResetup;
    t[PF_Cmd_SEQUENCE_FLATTEN] = DoSequenceFlatten;
    t[PF_Cmd_SEQUENCE_SETDOWN] = DoSequenceSetdown;
    t[PF_Cmd_RENDER] = DoRender;
    t[PF_Cmd_USER_CHANGED_PARAM] = DoUserChangedParam;
    t[PF_Cmd_UPDATE_PARAMS_UI] = DoUpdateParamsUI;
    t[PF_Cmd_AUDIO_RENDER] = DoAudioRender;
    t[PF_Cmd_AUDIO_SETUP] = DoAudioSetup;
    t[PF_Cmd_SMART_PRE_RENDER] = DoSmartPreRender;
    t[PF_Cmd_SMART_RENDER] = DoSmartRender;
    t[PF_Cmd_GET_FLATTENED_SEQUENCE_DATA] = DoGetFlattened;
    t[PF_Cmd_SMART_RENDER_GPU] = DoSmartRenderGPU;
    t[PF_Cmd_GPU_DEVICE_SETUP] = DoGPUDeviceSetup;
    t[PF_Cmd_GPU_DEVICE_SETDOWN] = DoGPUDeviceSetdown;
    return t;
  }();
  return table;
}

constexpr int kCommandLogBudget = 200;
std::atomic<int> g_loggedCommands{0};

}  // namespace

CommandHandler GetCommandHandler(int32_t cmd) {
  // The range check has to come before the lookup, because std::array's operator[] is not required
  // to check its index.
  if (cmd < 0 || cmd >= kTableSize) return nullptr;
  return Table()[cmd];
}

CommandHandler SetCommandHandler(int32_t cmd, CommandHandler handler) {
  // Empty slots stay empty and a null handler is refused, so the set of handled commands stays as
  // Table() built it and only the functions behind it change.
  if (cmd < 0 || cmd >= kTableSize || !Table()[cmd] || !handler) return nullptr;
  CommandHandler old = Table()[cmd];
  Table()[cmd] = handler;
  return old;
}

void LogEditingHostCommand(const PF_InData* in_data, int32_t cmd) {
  // Checked first so that commands from other hosts use none of the budget.
  if (!IsPremiere(in_data)) return;
  // One atomic check-and-increment keeps the budget exact across threads.
  int n = g_loggedCommands.load(std::memory_order_relaxed);
  // A failed exchange reloads n with the current count, so the budget is tested again before each
  // retry. With 199 logged, one of two racing threads moves the count to 200 and the other
  // returns.
  do {
    if (n >= kCommandLogBudget) return;
  } while (!g_loggedCommands.compare_exchange_weak(n, n + 1, std::memory_order_relaxed));
  char line[64];
  // The longest line, with an 11-character number, takes 28 bytes including the terminator.
  std::snprintf(line, sizeof line, "EffectMain cmd=%d\n", int(cmd));
  AppendTempLog("KOVA_PrCmd_log.txt", line);
}

PF_Err DispatchCommand(int32_t cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                       PF_LayerDef* output, void* extra) {
  CommandHandler handler = GetCommandHandler(cmd);
  if (!handler) return PF_Err_NONE;
  try {
    return handler(in_data, out_data, params, output, extra);
  } catch (PF_Err err) {
    // A catch clause matches without integer conversions, so a thrown integer of a type other than
    // PF_Err's ends in the catch-all below.
    return err;
  } catch (const std::bad_alloc&) {
    return PF_Err_OUT_OF_MEMORY;
  } catch (...) {
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

}  // namespace kova
