// One use of the effect on one GPU device of the editing host: the suites it
// acquired, the instance's identity and the device information. Its programs
// live in the per-device tables (gpu/PrGPUDevices.h), not in the instance.
#pragma once
#include <cstdint>

#include "gpu/KOVA_Shared.h"
#include "gpu/PremiereBlock.h"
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

  // The frame rendered on the CPU from its own block: the source read into host
  // memory (rows of floats or halves), unpacked into 8 bits, rendered, repacked
  // as b / 255 (halves truncated) and uploaded into the destination, with a
  // timing line. 0x80000000 without the device's queue; every other failure
  // (and a framework it does not serve) ends in PassthroughCopy, whose result it
  // returns.
  prSuiteError RenderCPUFallback(const PrGPUFilterRenderParams* inParams, void* src, void* dst, int64_t srcRowBytes,
                                 int64_t dstRowBytes, int width, int height, bool half);

  // The frame rendered natively on the device that holds it, the two passes of
  // the stored kernels from the frame's block with the source's picture level fed
  // back. A refusal before any GPU work (temporaries, the device's entry, missing
  // handles, the DirectX staging) returns 0x80000000; a failure once work was
  // queued ends in PassthroughCopy, whose result it returns and, when asked,
  // tells through `passedThrough`. Every temporary is returned before it returns.
  // OpenCL renders 32f frames only.
  prSuiteError RenderNativeCUDA(const PrGPUFilterRenderParams* inParams, void* src, void* dst, int64_t srcRowBytes,
                                int64_t dstRowBytes, int width, int height, bool half, bool* passedThrough = nullptr);
  prSuiteError RenderNativeOpenCL(const PrGPUFilterRenderParams* inParams, void* src, void* dst, int64_t srcRowBytes,
                                  int64_t dstRowBytes, int width, int height, bool* passedThrough = nullptr);
  prSuiteError RenderNativeDirectX(const PrGPUFilterRenderParams* inParams, void* src, void* dst,
                                   int64_t srcRowBytes, int64_t dstRowBytes, int width, int height, bool half,
                                   bool* passedThrough = nullptr);

  // The source copied unchanged into the destination, min(row bytes) of each row.
  prSuiteError PassthroughCopy(void* src, void* dst, int64_t srcRowBytes, int64_t dstRowBytes, int width,
                               int height);

  // Effect parameter N of the instance's clip at `clipTime` (ticks) through the
  // Video Segment suite: a slider value (0 when unread), a 1-based popup item (1)
  // and a checkbox (off).
  float ReadSegmentParamFloat(int32_t index, PrTime clipTime) const;
  int32_t ReadSegmentParamPopup(int32_t index, PrTime clipTime) const;
  bool ReadSegmentParamBool(int32_t index, PrTime clipTime) const;
  // The parameter reads of the instance's clip at `clipTime`.
  SegmentParams SegmentParamsAt(PrTime clipTime) const;

  // The frame's block from the clip's parameters at the render parameters'
  // clip time (0 without them), then the process's first three dumps.
  void BuildPremiereGPUParams(KOVAGPUParams* block, const PrGPUFilterRenderParams* params, uint32_t width,
                              uint32_t height, const PrFrameTime& time) const;
  // The frame's block at its frame time (written to `time` when given) with the
  // glitch planned: what every rung renders from, before its picture level.
  KOVAGPUParams PlannedFrameBlock(const PrGPUFilterRenderParams* params, uint32_t width, uint32_t height,
                                  PrFrameTime* time = nullptr) const;
  // The frame time through the host's Time suite.
  PrFrameTime FrameTime(const PrGPUFilterRenderParams* params) const { return PremiereFrameTime(suites_, params); }

  const PrGPUDeviceInfo& deviceInfo() const { return device_info_; }

 private:
  // The seven suites, in the order they are acquired and released.
  const PrSDKGPUDeviceSuite* gpu_device_suite_ = nullptr;
  const void* gpu_image_processing_suite_ = nullptr;
  const void* memory_manager_suite_ = nullptr;
  const PrSDKPPixSuite* ppix_suite_ = nullptr;
  const void* ppix2_suite_ = nullptr;
  const void* transition_suite_ = nullptr;
  const PrSDKVideoSegmentSuite* video_segment_suite_ = nullptr;
  SPBasicSuite* suites_ = nullptr;
  int32_t timeline_id_ = 0;
  int32_t node_id_ = 0;
  uint32_t device_index_ = 0;
  PrGPUDeviceInfo device_info_{};
};

}  // namespace kova
