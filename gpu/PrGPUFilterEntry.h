// The editing host's GPU filter entry behind the exported xGPUFilterEntry.
#pragma once
#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova {

prSuiteError GPUFilterEntry(uint32_t inHostInterfaceVersion, int32_t* ioIndex, int32_t inStartup,
                            SPBasicSuite* piSuites, PrGPUFilter* outFilter, PrGPUFilterInfo* outFilterInfo);

}  // namespace kova
