// Device memory of the editing host's GPU Device suite, held for one scope: the
// suite's allocation on the filter's device, returned to the suite on every exit.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova {

class PrDeviceMemory {
 public:
  // Asks the suite for `bytes`; get() is null when it has no allocator or refuses.
  PrDeviceMemory(const PrSDKGPUDeviceSuite* suite, uint32_t deviceIndex, size_t bytes) : suite_(suite),
                                                                                         index_(deviceIndex) {
    if (!suite_ || !suite_->AllocateDeviceMemory || !suite_->FreeDeviceMemory) return;
    void* memory = nullptr;
    if (suite_->AllocateDeviceMemory(index_, bytes, &memory) == prSuiteError(suiteError_NoError)) memory_ = memory;
  }
  ~PrDeviceMemory() {
    if (memory_) suite_->FreeDeviceMemory(index_, memory_);
  }
  PrDeviceMemory(const PrDeviceMemory&) = delete;
  PrDeviceMemory& operator=(const PrDeviceMemory&) = delete;

  void* get() const { return memory_; }

 private:
  const PrSDKGPUDeviceSuite* suite_;
  uint32_t index_;
  void* memory_ = nullptr;
};

}  // namespace kova
