// The editing host's CPU fallback: the frame read from device memory, unpacked
// into an 8-bit picture, rendered by the CPU render from the frame's own block,
// repacked and uploaded; every failure inside it ends in the passthrough copy.
#include <chrono>
#include <new>
#include <vector>

#include "engine/frame/CPURenderFromGPUParams.h"
#include "gpu/BlockDerivations.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/PrCPURenderSeam.h"
#include "gpu/PrCPURenderTime.h"
#include "gpu/PrD3D12Transfers.h"
#include "gpu/PrFramePixels.h"
#include "gpu/PrFrameTransfers.h"
#include "gpu/PrGPULog.h"
#include "gpu/PrPictureLevel.h"
#include "platform/cuda/CudaRuntime.h"

namespace kova {
namespace {

// The plain failure word, returned when there is no queue to work on.
constexpr prSuiteError kPrFallbackFail = prSuiteError(suiteError_Fail);

// The fallback's messages on each framework it serves.
struct PrFallbackMessages {
  const char* readFailed;
  const char* uploadFailed;
  const char* success;
};
// This table also decides which frameworks the fallback serves: a null answer sends the caller to
// the passthrough. A framework added here needs its own case in both transfer switches below,
// whose default branch is Direct3D 12.
const PrFallbackMessages* MessagesOf(int framework) {
  static const PrFallbackMessages kCUDA = {"RenderCPUFallback(CUDA): cudaMemcpy D2H failed",
                                           "RenderCPUFallback(CUDA): cudaMemcpy H2D failed",
                                           "RenderCPUFallback(CUDA): success"};
  static const PrFallbackMessages kOpenCL = {"RenderCPUFallback(OpenCL): clEnqueueReadBufferRect failed",
                                             "RenderCPUFallback(OpenCL): clEnqueueWriteBufferRect failed",
                                             "RenderCPUFallback(OpenCL): success"};
  static const PrFallbackMessages kDirectX = {"RenderCPUFallback(DirectX): D3D12 readback failed",
                                              "RenderCPUFallback(DirectX): D3D12 upload failed",
                                              "RenderCPUFallback(DirectX): success"};
  switch (framework) {
    case PrGPUDeviceFramework_CUDA: return &kCUDA;
    case PrGPUDeviceFramework_OpenCL: return &kOpenCL;
    case PrGPUDeviceFramework_DirectX: return &kDirectX;
    default: return nullptr;
  }
}

using PrFallbackClock = std::chrono::steady_clock;
// Fractions are kept because the duration counts in double: 1,500,000 ns gives 1.5.
double MillisecondsBetween(PrFallbackClock::time_point from, PrFallbackClock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

}  // namespace

// The stages run strictly in sequence, each filling the buffer the next one reads: frameIn,
// pictureIn, pictureOut, frameOut. `dst` is not written before the upload, so a failure in an
// earlier stage leaves the passthrough an untouched destination, and after a failed upload the
// passthrough writes over it.
prSuiteError KOVAPrGPUFilter::RenderCPUFallback(const PrGPUFilterRenderParams* inParams, void* src, void* dst,
                                                int64_t srcRowBytes, int64_t dstRowBytes, int width, int height,
                                                bool half) {
  const auto t0 = PrFallbackClock::now();
  void* queue = device_info_.outCommandQueueHandle;
  // Without a queue neither the transfers nor the render can be carried out, so this exit answers
  // failure itself instead of trying the copy.
  if (!queue) return kPrFallbackFail;
  const int framework = device_info_.outDeviceFramework;
  const PrFallbackMessages* messages = MessagesOf(framework);
  if (!messages) {
    WritePrGPUFrameLog("RenderCPUFallback: unsupported framework, using passthrough");
    return PassthroughCopy(src, dst, srcRowBytes, dstRowBytes, width, height);
  }
  // A null message means the copy is made without a line in the frame log.
  auto passthrough = [&](const char* message) {
    if (message) WritePrGPUFrameLog(message);
    return PassthroughCopy(src, dst, srcRowBytes, dstRowBytes, width, height);
  };
  // Tested while the values are still signed: cast to uint64_t below, a negative size would turn
  // into an enormous one.
  if (width <= 0 || height <= 0 || srcRowBytes <= 0 || dstRowBytes <= 0) return passthrough(nullptr);
  const bool directX = framework == PrGPUDeviceFramework_DirectX;
  // 1920 half pixels pack into 1920 x 8 = 15360 bytes, the same row of floats into 30720.
  const uint64_t packedRow = PackedFrameRowBytes(uint64_t(width), half);
  // Direct3D 12 moves whole rows of each resource; the others move packed rows.
  const uint64_t readRow = directX ? uint64_t(srcRowBytes) : packedRow;
  const uint64_t uploadRow = directX ? uint64_t(dstRowBytes) : packedRow;
  // Unpacking and repacking touch packedRow bytes in each row, so a shorter Direct3D 12 row would
  // send them past the end of the buffers. For the other frameworks the two sizes are equal.
  if (readRow < packedRow || uploadRow < packedRow) return passthrough(nullptr);
  std::vector<uint8_t> frameIn, frameOut, pictureIn, pictureOut;
  try {
    // The sizes are multiplied in 64 bits. With 1080 rows of 1920 halves and a pitch of 16384,
    // Direct3D 12 needs 16384 x 1080 = 17,694,720 bytes here, while CUDA and OpenCL need 15360 x
    // 1080 = 16,588,800.
    frameIn.resize(size_t(readRow * uint64_t(height)));
    pictureIn.resize(size_t(uint64_t(width) * 4u * uint64_t(height)));
    pictureOut.resize(pictureIn.size());
    frameOut.resize(size_t(uploadRow * uint64_t(height)));
  } catch (const std::bad_alloc&) {
    // Running out of host memory costs the frame its effect but does not throw into the host.
    return passthrough(nullptr);
  }

  // 2. The source into host memory (Direct3D 12 measures a float frame first).
  float measuredAPL = 0.0f;
  // Stays false for half frames and outside Direct3D 12; the block then keeps the APL it was
  // planned with.
  bool measured = false;
  bool read = false;
  auto* d3dDevice = static_cast<d3d12::Device*>(device_info_.outDeviceHandle);
  auto* d3dQueue = static_cast<d3d12::CommandQueue*>(queue);
  switch (framework) {
    case PrGPUDeviceFramework_CUDA:
      read = ReadFrameCUDA(queue, src, uint64_t(srcRowBytes), frameIn.data(), packedRow, packedRow, uint32_t(height));
      // Fetching the error also resets it, so the failed copy is not reported again to whoever
      // next asks the CUDA runtime.
      if (!read) cudaGetLastError();
      break;
    case PrGPUDeviceFramework_OpenCL:
      if (!src) return passthrough(nullptr);
      read = ReadFrameOpenCL(static_cast<cl_command_queue>(queue), static_cast<cl_mem>(src), uint64_t(srcRowBytes),
                             frameIn.data(), packedRow, packedRow, uint32_t(height));
      break;
    // Only Direct3D 12 arrives here, since MessagesOf has already turned other frameworks away.
    default:
      // The measurement takes its pitch in pixels, hence the division by the 16 bytes of a float
      // pixel: 30720 becomes 1920. Halves have 8-byte pixels and are not measured.
      if (!half)
        measured = MeasureAPLDirectX(gpu_device_suite_, device_index_, d3dDevice, d3dQueue,
                                     static_cast<d3d12::Resource*>(src), int(srcRowBytes / 16), width, height,
                                     measuredAPL);
      read = PrReadBackD3D12Resource(d3dDevice, d3dQueue, static_cast<d3d12::Resource*>(src), frameIn.data(),
                                     frameIn.size()) == prSuiteError(suiteError_NoError);
      break;
  }
  if (!read) return passthrough(messages->readFailed);
  // The first interval runs from entry, so it includes the allocations and any APL measurement as
  // well as the read.
  const auto t1 = PrFallbackClock::now();

  // 3. Unpack.
  UnpackFrameToARGB8(frameIn.data(), readRow, half, uint32_t(width), uint32_t(height), pictureIn.data());
  const auto t2 = PrFallbackClock::now();

  // 4. and 5. The frame's block, and the CPU render from a copy in its own time.
  PrFrameTime time;
  // Fills `time` too, whose ticks the conversion for the CPU render needs.
  KOVAGPUParams block = PlannedFrameBlock(inParams, uint32_t(width), uint32_t(height), &time);
  // The measured level has to be in the block before the feedback step works on it.
  if (measured) block.apl = measuredAPL;
  ApplyAPLFeedback(&block);
  // Only the copy carries the rescaled time; `block` keeps its own and supplies the APL for the
  // performance log.
  const KOVAGPUParams cpuBlock = BlockForCPURender(block, time.ticks, time.ticksPerSecond);
  const int32_t pictureRow = 4 * width;
  // The switch is asked first, so a requested failure skips the render altogether.
  if (PrCPURenderFailsOnRequest() ||
      KOVA_CPURenderFromGPUParams(pictureIn.data(), pictureRow, pictureOut.data(), pictureRow, width, height,
                                  &cpuBlock) != 0)
    return passthrough("RenderCPUFallback: KOVA_CPURenderFromGPUParams failed");
  const auto t3 = PrFallbackClock::now();

  // 6. Repack.
  RepackARGB8ToFrame(pictureOut.data(), uint32_t(width), uint32_t(height), half, frameOut.data(), uploadRow);
  const auto t4 = PrFallbackClock::now();

  // 7. Upload.
  bool uploaded = false;
  switch (framework) {
    case PrGPUDeviceFramework_CUDA:
      uploaded =
          UploadFrameCUDA(queue, frameOut.data(), packedRow, dst, uint64_t(dstRowBytes), packedRow, uint32_t(height));
      if (!uploaded) cudaGetLastError();
      break;
    case PrGPUDeviceFramework_OpenCL:
      if (!dst) return passthrough(nullptr);
      uploaded = UploadFrameOpenCL(static_cast<cl_command_queue>(queue), frameOut.data(), packedRow,
                                   static_cast<cl_mem>(dst), uint64_t(dstRowBytes), packedRow, uint32_t(height));
      break;
    default:
      uploaded = PrUploadD3D12Resource(d3dDevice, d3dQueue, static_cast<d3d12::Resource*>(dst), frameOut.data(),
                                       frameOut.size()) == prSuiteError(suiteError_NoError);
      break;
  }
  // The passthrough is a fresh attempt from `src`, independent of the host buffers used above.
  if (!uploaded) return passthrough(messages->uploadFailed);
  const auto t5 = PrFallbackClock::now();

  // 8. Success.
  PrLogFallbackPerf(framework, uint32_t(width), uint32_t(height), half, MillisecondsBetween(t0, t1),
                    MillisecondsBetween(t1, t2), MillisecondsBetween(t2, t3), MillisecondsBetween(t3, t4),
                    MillisecondsBetween(t4, t5), MillisecondsBetween(t0, t5), block.apl, measured ? 1 : 0);
  PrLogGPUBackend("render", framework, 1, 0, half ? "16f" : "32f", uint32_t(width), uint32_t(height), 0,
                  "cpu_fallback_success");
  WritePrGPUFrameLog(messages->success);
  return prSuiteError(suiteError_NoError);
}

}  // namespace kova
