#include "platform/premiere/PrGPUFilterAPI.h"

namespace kova {

// The editing host's GPU filter is not offered yet: the host then renders the
// effect through its software path.
prSuiteError GPUFilterEntry(uint32_t, int32_t*, int32_t, SPBasicSuite*, PrGPUFilter*, PrGPUFilterInfo*) {
  return prSuiteError(suiteError_NotImplemented);
}

}  // namespace kova
