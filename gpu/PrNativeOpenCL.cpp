// The editing host's native render on OpenCL (32f frames): the source published,
// its picture level measured, and the two passes queued on the host's queue with
// the temporary returned as soon as they are queued.
#include "gpu/BlockDerivations.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/PrDeviceMemory.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrPictureLevel.h"
#include "gpu/RenderPassesOpenCL.h"
#include "gpu/SourceFrameSnapshot.h"

namespace kova {
namespace {

// The device's kernels for the length of one render (the handles retained).
class PrOpenCLEntryHold {
 public:
  explicit PrOpenCLEntryHold(uint32_t deviceIndex) : entry_(CopyPrOpenCLDevice(deviceIndex)) {}
  ~PrOpenCLEntryHold() { ReleasePrOpenCLCopy(entry_); }
  PrOpenCLEntryHold(const PrOpenCLEntryHold&) = delete;
  PrOpenCLEntryHold& operator=(const PrOpenCLEntryHold&) = delete;
  const KOVAPrOpenCLDevice& entry() const { return entry_; }

 private:
  KOVAPrOpenCLDevice entry_;
};

}  // namespace

prSuiteError KOVAPrGPUFilter::RenderNativeOpenCL(const PrGPUFilterRenderParams* inParams, void* src, void* dst,
                                                 int64_t srcRowBytes, int64_t dstRowBytes, int width, int height,
                                                 bool* passedThrough) {
  if (passedThrough) *passedThrough = false;
  const PrOpenCLEntryHold hold(device_index_);
  const KOVAPrOpenCLDevice& entry = hold.entry();
  auto queue = static_cast<cl_command_queue>(device_info_.outCommandQueueHandle);
  if (!entry.renderKernel || !entry.bloomCompositeKernel || !entry.aplCollectKernel || !src || !dst || !queue)
    return prSuiteError(suiteError_Fail);
  if (width <= 0 || height <= 0) return prSuiteError(suiteError_NoError);
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  auto source = static_cast<cl_mem>(src);
  PublishSnapshotOpenCL(queue, source, srcRowBytes, w, h, false);

  bool queued = false;
  {
    PrDeviceMemory temporary(gpu_device_suite_, device_index_, size_t(uint64_t(w) * uint64_t(h) * 16u));
    if (!temporary.get()) return prSuiteError(suiteError_Fail);
    KOVAGPUParams block = PlannedFrameBlock(inParams, w, h);
    float apl = block.apl;
    if (MeasureAPLOpenCL(gpu_device_suite_, device_index_, queue, source, int(srcRowBytes / 16), width, height, apl))
      block.apl = apl;
    ApplyAPLFeedback(&block);
    OpenCLRenderPasses passes;
    passes.render = entry.renderKernel;
    passes.bloom = entry.bloomCompositeKernel;
    passes.source = source;
    passes.temporary = static_cast<cl_mem>(temporary.get());
    passes.reference = nullptr;
    passes.destination = static_cast<cl_mem>(dst);
    passes.sourcePitch = cl_int(srcRowBytes / 16);
    passes.temporaryPitch = cl_int(width);
    passes.destinationPitch = cl_int(dstRowBytes / 16);
    passes.width = w;
    passes.height = h;
    queued = EnqueueRenderPassesOpenCL(queue, passes, block);
  }  // the temporary goes back to the host with the launches queued
  if (queued) return prSuiteError(suiteError_NoError);
  if (passedThrough) *passedThrough = true;
  return PassthroughCopy(src, dst, srcRowBytes, dstRowBytes, width, height);
}

}  // namespace kova
