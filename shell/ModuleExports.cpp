// The module's exported symbols: the effect entry, the registration entry, the
// editing host's GPU filter entry and the hybrid-graphics hint.
#include <cstdint>

#include "gpu/PrGPUFilterEntry.h"
#include "platform/ae/EffectAPI.h"
#include "platform/premiere/PrGPUFilterAPI.h"
#include "shell/CommandDispatch.h"
#include "shell/Registration.h"

// The C linkage keeps the symbol name unmangled, so a host can look it up by name; default
// visibility exports it even when the build hides symbols.
#define KOVA_EXPORT extern "C" __attribute__((visibility("default")))

// A namespace-scope const is normally local to its file; the extern in the macro gives this one
// external linkage.
KOVA_EXPORT const uint32_t NvOptimusEnablementCuda = 1;

KOVA_EXPORT PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                              PF_LayerDef* output, void* extra) {
  // Only the logging is guarded: if it throws, the exception is dropped and the command is still
  // dispatched.
  try {
    kova::LogEditingHostCommand(in_data, cmd);
  } catch (...) {
  }
  return kova::DispatchCommand(cmd, in_data, out_data, params, output, extra);
}

KOVA_EXPORT PF_Err PluginDataEntryFunction2(void* inPtr, PF_PluginDataCB2 inPluginDataCallBackPtr,
                                            void* inSPBasicSuitePtr, const char* inHostName,
                                            const char* inHostVersion) {
  return kova::RegisterEffect(inPtr, inPluginDataCallBackPtr);
}

KOVA_EXPORT prSuiteError xGPUFilterEntry(uint32_t inHostInterfaceVersion, int32_t* ioIndex, int32_t inStartup,
                                         SPBasicSuite* piSuites, PrGPUFilter* outFilter,
                                         PrGPUFilterInfo* outFilterInfo) {
  try {
    return kova::GPUFilterEntry(inHostInterfaceVersion, ioIndex, inStartup, piSuites, outFilter, outFilterInfo);
  } catch (...) {
    // An exception becomes an error code here, because it must not unwind into the host through a
    // C entry point.
    return prSuiteError(suiteError_Fail);
  }
}
