// One use of the effect on one GPU device of the editing host: the suites it
// acquired, the instance's identity and the device information. Its programs
// live in the per-device tables (gpu/PrGPUDevices.h), not in the instance.
#pragma once
#include <cstdint>

#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova {

class KOVAPrGPUFilter : public PrGPUFilterBase {
 public:
  KOVAPrGPUFilter() = default;
  ~KOVAPrGPUFilter() override;
  KOVAPrGPUFilter(const KOVAPrGPUFilter&) = delete;
  KOVAPrGPUFilter& operator=(const KOVAPrGPUFilter&) = delete;

  prSuiteError Initialize(PrGPUFilterInstance* ioInstanceData) override;
  prSuiteError GetFrameDependencies(const PrGPUFilterRenderParams*, int32_t*, void*) override;
  prSuiteError Precompute(const PrGPUFilterRenderParams*, int32_t, PPixHand) override;
  prSuiteError Render(const PrGPUFilterRenderParams* inParams, const PPixHand* inFrames, size_t inFrameCount,
                      PPixHand* outFrame) override;

  // The source copied unchanged into the destination, min(row bytes) of each row.
  prSuiteError PassthroughCopy(void* src, void* dst, int64_t srcRowBytes, int64_t dstRowBytes, int width,
                               int height);

  const PrGPUDeviceInfo& deviceInfo() const { return device_info_; }

 private:
  // The seven suites, in the order they are acquired and released.
  const PrSDKGPUDeviceSuite* gpu_device_suite_ = nullptr;
  const void* gpu_image_processing_suite_ = nullptr;
  const void* memory_manager_suite_ = nullptr;
  const PrSDKPPixSuite* ppix_suite_ = nullptr;
  const void* ppix2_suite_ = nullptr;
  const void* transition_suite_ = nullptr;
  const void* video_segment_suite_ = nullptr;
  SPBasicSuite* suites_ = nullptr;
  int32_t timeline_id_ = 0;
  int32_t node_id_ = 0;
  uint32_t device_index_ = 0;
  PrGPUDeviceInfo device_info_{};
};

}  // namespace kova
