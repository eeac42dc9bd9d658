// Handlers of commands whose features are not built yet: each answers 0 and
// changes nothing. A handler moves out of this file when its feature is built.
#include "shell/Handlers.h"

namespace kova {

PF_Err SmartRenderGPU(PF_InData*, PF_OutData*, PF_ParamDef**, PF_LayerDef*, void*) { return PF_Err_NONE; }

}  // namespace kova
