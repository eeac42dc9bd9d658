// The editing host's native render on CUDA: float frames through the render and
// bloom-composite passes, half frames through the half-float chain (widened,
// rendered, composited, narrowed) with the picture level unmeasured.
#include "gpu/BlockDerivations.h"
#include "gpu/CudaLaunchers.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/PrDeviceMemory.h"
#include "gpu/SourceFrameSnapshot.h"

namespace kova {

// A frame without pixels succeeds untouched, and a missing temporary fails before anything is
// published or launched. After a failed launch the source is copied to the destination instead;
// then passedThrough is true and the returned code is the copy's.
prSuiteError KOVAPrGPUFilter::RenderNativeCUDA(const PrGPUFilterRenderParams* inParams, void* src, void* dst,
                                               int64_t srcRowBytes, int64_t dstRowBytes, int width, int height,
                                               bool half, bool* passedThrough) {
  if (passedThrough) *passedThrough = false;
  if (width <= 0 || height <= 0) return prSuiteError(suiteError_NoError);
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  const size_t frameBytes = size_t(uint64_t(w) * uint64_t(h) * 16u);
  // The temporaries: one float frame, three for a half frame (returned on every exit).
  PrDeviceMemory first(gpu_device_suite_, device_index_, frameBytes);
  if (!first.get()) return prSuiteError(suiteError_Fail);
  PrDeviceMemory second(half ? gpu_device_suite_ : nullptr, device_index_, frameBytes);
  if (half && !second.get()) return prSuiteError(suiteError_Fail);
  PrDeviceMemory third(half ? gpu_device_suite_ : nullptr, device_index_, frameBytes);
  if (half && !third.get()) return prSuiteError(suiteError_Fail);

  KOVAGPUParams block = PlannedFrameBlock(inParams, w, h);
  auto stream = static_cast<cudaStream_t>(device_info_.outCommandQueueHandle);
  float apl = 0.25f;
  if (!half) {
    // cudaGetLastError also resets the stored error, so one left by earlier work is not taken for
    // a failure of the measurement.
    cudaGetLastError();
    if (MeasureAPLCUDA(static_cast<const float*>(src), int(srcRowBytes / 16), w, h, &apl, stream) != cudaSuccess) {
      cudaGetLastError();
      // Puts 0.25 back, whatever the failed call left in apl.
      apl = 0.25f;
    }
  }
  // The level has to be in the block before the feedback step, which is given nothing but the
  // block.
  block.apl = apl;
  ApplyAPLFeedback(&block);
  PublishSnapshotCUDA(src, srcRowBytes, w, h, half, stream);
  cudaGetLastError();

  cudaError_t launched = cudaSuccess;
  // The float launch takes pitches in 16-byte float4 pixels, so 30720 row bytes become 1920, while
  // the half chain takes its row sizes in bytes. Swapping the two units would address the wrong
  // rows.
  if (!half)
    launched = LaunchRenderBloom(static_cast<const float*>(src), static_cast<float*>(dst),
                                 static_cast<float*>(first.get()), int(srcRowBytes / 16), int(dstRowBytes / 16),
                                 width, w, h, &block, nullptr, 0, 0, 0, stream);
  else
    launched = LaunchRenderHalf(static_cast<const uint16_t*>(src), static_cast<uint16_t*>(dst),
                                static_cast<float*>(second.get()), static_cast<float*>(first.get()),
                                static_cast<float*>(third.get()), size_t(srcRowBytes), size_t(dstRowBytes), w, h,
                                &block, nullptr, 0, 0, 0, stream);
  if (launched == cudaSuccess) return prSuiteError(suiteError_NoError);
  cudaGetLastError();
  if (passedThrough) *passedThrough = true;
  return PassthroughCopy(src, dst, srcRowBytes, dstRowBytes, width, height);
}

}  // namespace kova
