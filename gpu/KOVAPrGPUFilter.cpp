/*
 * Runs a filter instance for Premiere on the GPU framework that the host's device reports.
 * Initialize has to come first: it acquires the suites and fills the device record that rendering,
 * parameter reads and copies depend on. Render then checks the host's frames, reads the GPU switch
 * at the clip time and hands the raw device pointers to a native renderer, the CPU fallback or a
 * plain copy. Parameter blocks are built from the segment's values at the same clip time. The
 * process-wide counters are shared by the instances and only limit log output.
 */
#include "gpu/KOVAPrGPUFilter.h"

#include <algorithm>
#include <atomic>
#include <iterator>

#include "gpu/BlockDerivations.h"
#include "gpu/D3D12Transfers.h"
#include "gpu/PremiereParamsDump.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrGPULog.h"
#include "gpu/SourceFrameSnapshot.h"
#include "platform/cuda/CudaRuntime.h"
#include "platform/d3d12/D3D12.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

constexpr prSuiteError kPrNoError = prSuiteError(suiteError_NoError);
constexpr prSuiteError kPrFail = prSuiteError(suiteError_Fail);
constexpr prSuiteError kPrNotImplemented = prSuiteError(suiteError_NotImplemented);

// The seven suites of an instance: name, version and the member they go into.
struct PrFilterSuiteSlot {
  const char* name;
  int32_t version;
};
// The order is a contract with `slots` in Initialize and `held` in the destructor, which pair with
// this table by index. Their static_asserts compare only the lengths, so swapping two rows here
// would still compile and put suites into the wrong members.
constexpr PrFilterSuiteSlot kPrFilterSuites[] = {
    {kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion},
    {kPrSDKGPUImageProcessingSuite, kPrSDKGPUImageProcessingSuiteVersion},
    {kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion},
    {kPrSDKPPixSuite, kPrSDKPPixSuiteVersion},
    {kPrSDKPPix2Suite, kPrSDKPPix2SuiteVersion},
    {kPrSDKTransitionSuite, kPrSDKTransitionSuiteVersion},
    {kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion},
};

// Renders seen by the process, for the "Render #" lines of the first 60.
std::atomic<uint32_t> g_prRendersSeen{0};
// CUDA results seen, for the result lines of the first 60.
std::atomic<uint32_t> g_prCudaResultsSeen{0};
constexpr uint32_t kPrRenderLogLines = 60;

// The copy is queued on the host's stream and not waited for, so the result says whether it was
// accepted. rowCopy must not exceed either pitch, which PassthroughCopy ensures by passing the
// smaller one.
prSuiteError PassthroughCUDA(void* stream, void* src, void* dst, int64_t srcRowBytes, int64_t dstRowBytes,
                             int64_t rowCopy, int height) {
  if (!stream) return kPrFail;
  const cudaError_t e = cudaMemcpy2DAsync(dst, size_t(dstRowBytes), src, size_t(srcRowBytes), size_t(rowCopy),
                                          size_t(height), cudaMemcpyDeviceToDevice, static_cast<cudaStream_t>(stream));
  return e == cudaSuccess ? kPrNoError : kPrFail;
}

prSuiteError PassthroughOpenCL(void* queue, void* src, void* dst, int64_t srcRowBytes, int64_t dstRowBytes,
                               int64_t rowCopy, int height) {
  if (!src || !dst || !queue) return kPrFail;
  const size_t origin[3] = {0, 0, 0};
  // The first extent is in bytes, the others count rows and slices: a 1920x1080 half-float frame
  // with tight rows gives 15360, 1080, 1.
  const size_t region[3] = {size_t(rowCopy), size_t(height), 1};
  // The zero slice pitches let OpenCL derive them from row pitch and height. The copy is not
  // blocking, and no event is asked for.
  const cl_int e = clEnqueueCopyBufferRect(static_cast<cl_command_queue>(queue), static_cast<cl_mem>(src),
                                           static_cast<cl_mem>(dst), origin, origin, region, size_t(srcRowBytes), 0,
                                           size_t(dstRowBytes), 0, 0, nullptr, nullptr);
  return e == CL_SUCCESS ? kPrNoError : kPrFail;
}

// Row by row: the two resources may differ in pitch and size, so never a
// whole-resource copy.
prSuiteError PassthroughDirectX(void* devicePV, void* queuePV, void* src, void* dst, int64_t srcRowBytes,
                                int64_t dstRowBytes, int64_t rowCopy, int height) {
  auto* device = static_cast<d3d12::Device*>(devicePV);
  auto* queue = static_cast<d3d12::CommandQueue*>(queuePV);
  if (!device || !queue || !src || !dst) return kPrFail;
  // Both objects are local and are released on return, while Direct3D 12 needs them until the GPU
  // has finished the commands. That is why the copy ends in a call that waits.
  d3d12::Ref<d3d12::CommandAllocator> allocator;
  d3d12::Ref<d3d12::CommandList> list;
  if (d3d12::Failed(device->CreateCommandAllocator(d3d12::CommandListType::Direct, allocator.put())) ||
      d3d12::Failed(device->CreateCommandList(d3d12::CommandListType::Direct, allocator.get(), nullptr, list.put())))
    return kPrFail;
  auto* from = static_cast<d3d12::Resource*>(src);
  auto* to = static_cast<d3d12::Resource*>(dst);
  // Offsets are computed in 64 bits and separately for each side. With pitches of 30976 and 30720,
  // row 2 is read at 61952 and written at 61440.
  for (int y = 0; y < height; ++y)
    list->CopyBufferRegion(to, uint64_t(y) * uint64_t(dstRowBytes), from, uint64_t(y) * uint64_t(srcRowBytes),
                           uint64_t(rowCopy));
  return ExecuteAndWait(device, queue, list.get()) ? kPrNoError : kPrFail;
}

}  // namespace

// Gives back each suite that Initialize obtained, using the same name and version it was acquired
// with. A member that is still null was not acquired and is skipped, so the acquire and release
// calls stay balanced even after a partly failed Initialize.
KOVAPrGPUFilter::~KOVAPrGPUFilter() {
  if (!suites_ || !suites_->ReleaseSuite) return;
  const void* held[] = {gpu_device_suite_, gpu_image_processing_suite_, memory_manager_suite_, ppix_suite_,
                        ppix2_suite_,      transition_suite_,           video_segment_suite_};
  static_assert(std::size(held) == std::size(kPrFilterSuites));
  for (size_t i = 0; i < std::size(held); ++i)
    if (held[i]) suites_->ReleaseSuite(kPrFilterSuites[i].name, kPrFilterSuites[i].version);
}

prSuiteError KOVAPrGPUFilter::GetFrameDependencies(const PrGPUFilterRenderParams*, int32_t*, void*) {
  return kPrNotImplemented;
}

prSuiteError KOVAPrGPUFilter::Precompute(const PrGPUFilterRenderParams*, int32_t, PPixHand) {
  return kPrNotImplemented;
}

// Failing to get a suite does not end this method by itself; only the device suite is required
// here, and Render tests the others it calls. Failure to set up OpenCL or DirectX is logged but
// not returned, because Render can still use the CPU fallback.
prSuiteError KOVAPrGPUFilter::Initialize(PrGPUFilterInstance* ioInstanceData) {
  WritePrGPULog("=== KOVAPrGPUFilter::Initialize called ===");
  if (!ioInstanceData) return kPrFail;
  // Stored before anything can fail, since the destructor needs the suite table to release
  // whatever was acquired by then.
  suites_ = ioInstanceData->piSuites;
  device_index_ = ioInstanceData->inDeviceIndex;
  timeline_id_ = ioInstanceData->inTimelineID;
  node_id_ = ioInstanceData->inNodeID;
  if (suites_ && suites_->AcquireSuite) {
    // Addresses of the members, in table order. The casts are for the members with a typed suite
    // pointer; the others are plain void pointers already.
    const void** slots[] = {reinterpret_cast<const void**>(&gpu_device_suite_), &gpu_image_processing_suite_,
                            &memory_manager_suite_, reinterpret_cast<const void**>(&ppix_suite_),
                            &ppix2_suite_, &transition_suite_,
                            reinterpret_cast<const void**>(&video_segment_suite_)};
    static_assert(std::size(slots) == std::size(kPrFilterSuites));
    for (size_t i = 0; i < std::size(slots); ++i) {
      // A local takes the answer, so the member changes only when the call succeeded.
      const void* suite = nullptr;
      if (suites_->AcquireSuite(kPrFilterSuites[i].name, kPrFilterSuites[i].version, &suite) == kSPNoError)
        *slots[i] = suite;
    }
  }
  // Without the device suite or its answer the framework is unknown: a zeroed
  // record must not read as CUDA.
  if (!gpu_device_suite_ || !gpu_device_suite_->GetDeviceInfo ||
      gpu_device_suite_->GetDeviceInfo(PrGPUDeviceInfoVersion, device_index_, &device_info_) != kPrNoError) {
    device_info_ = {};
    WritePrGPULog("  Device information unavailable - returning Fail");
    return kPrFail;
  }
  const int32_t framework = device_info_.outDeviceFramework;
  WritePrGPULogf("  Device framework=%d  CUDA=%d OpenCL=%d Metal=%d DX=%d", framework, PrGPUDeviceFramework_CUDA,
                 PrGPUDeviceFramework_OpenCL, PrGPUDeviceFramework_Metal, PrGPUDeviceFramework_DirectX);
  switch (framework) {
    case PrGPUDeviceFramework_CUDA:
      WritePrGPULog("  CUDA framework detected - returning NoError");
      return kPrNoError;
    case PrGPUDeviceFramework_OpenCL: {
      WritePrGPULog("  Initializing OpenCL...");
      // The result is kept out of the return value: at render time PrOpenCLDeviceUsable decides
      // whether the native path is open for this device.
      const prSuiteError r = InitOpenCLProgram(device_index_, static_cast<cl_context>(device_info_.outContextHandle),
                                               static_cast<cl_device_id>(device_info_.outDeviceHandle),
                                               static_cast<cl_command_queue>(device_info_.outCommandQueueHandle));
      WritePrGPULogf("  OpenCL init result=%d", r);
      if (r < 0) WritePrGPULog("  OpenCL init failed - CPU fallback will be used at render time");
      return kPrNoError;
    }
    case PrGPUDeviceFramework_Metal:
      WritePrGPULog("  Metal framework - not on Apple, returning NotImplemented");
      return kPrNotImplemented;
    case PrGPUDeviceFramework_DirectX: {
      WritePrGPULog("  DirectX framework detected - CPU fallback available");
      // A failure here does not close the native path in Render: RenderNativeDirectX is still
      // called, and an error from it leads to the CPU fallback unless the frame was passed
      // through.
      const prSuiteError r =
          InitDirectXPipelines(device_index_, static_cast<d3d12::Device*>(device_info_.outDeviceHandle),
                               static_cast<d3d12::CommandQueue*>(device_info_.outCommandQueueHandle));
      WritePrGPULogf("  DirectX APL init result=%d", r);
      return kPrNoError;
    }
    default:
      WritePrGPULog("  Unknown framework - returning Fail");
      return kPrFail;
  }
}

// Works as a ladder: checks first, then the GPU switch, then the device's framework. The checks
// return before any renderer or copy has been given the destination. For OpenCL and DirectX, a
// native error leads on to the CPU fallback, unless the native renderer already ended in a
// passthrough.
prSuiteError KOVAPrGPUFilter::Render(const PrGPUFilterRenderParams* inParams, const PPixHand* inFrames,
                                     size_t inFrameCount, PPixHand* outFrame) {
  // 1. The host's frames.
  if (!inParams || !inFrames || inFrameCount == 0 || !inFrames[0] || !outFrame || !*outFrame) return kPrFail;
  // Initialize can succeed without the PPix suite, so the functions needed below are tested on
  // each render.
  if (!ppix_suite_ || !ppix_suite_->GetPixelFormat || !ppix_suite_->GetBounds || !ppix_suite_->GetRowBytes ||
      !gpu_device_suite_ || !gpu_device_suite_->GetGPUPPixData)
    return kPrFail;
  PPixHand source = inFrames[0];
  PPixHand destination = *outFrame;
  // 2. Size before format: an empty frame is done.
  uint32_t format = PrPixelFormat_Invalid;
  // The result is not tested. If the call writes nothing, the format stays PrPixelFormat_Invalid
  // and is refused in step 4.
  ppix_suite_->GetPixelFormat(destination, &format);
  prRect bounds{};
  ppix_suite_->GetBounds(destination, &bounds);
  // Subtracting in 64 bits keeps extreme bounds from overflowing: left -2000000000 and right
  // 2000000000 give 4000000000, which the INT32_MAX test below then refuses.
  const int64_t width64 = int64_t(bounds.right) - bounds.left, height64 = int64_t(bounds.bottom) - bounds.top;
  if (width64 < 1 || height64 < 1) return kPrNoError;
  if (width64 > INT32_MAX || height64 > INT32_MAX) return kPrFail;
  const int width = int(width64), height = int(height64);
  // 3. Row bytes and device memory.
  int32_t srcRowBytes = 0, dstRowBytes = 0;
  // Row bytes start at 0, so a call that leaves them unset fails the packed row test in step 4.
  ppix_suite_->GetRowBytes(source, &srcRowBytes);
  ppix_suite_->GetRowBytes(destination, &dstRowBytes);
  void* src = nullptr;
  void* dst = nullptr;
  gpu_device_suite_->GetGPUPPixData(source, &src);
  gpu_device_suite_->GetGPUPPixData(destination, &dst);
  if (!src || !dst) return kPrFail;
  // 4. The format, and rows that hold the frame's width.
  const bool half = format == PrPixelFormat_GPU_BGRA_4444_16f;
  if (format != PrPixelFormat_GPU_BGRA_4444_32f && !half) return kPrFail;
  // Four channels of two or four bytes: a width of 1920 needs 15360 bytes in half float and 30720
  // in full float. Negative row bytes fall below this as well and are refused.
  const int64_t packedRow = width64 * (half ? 8 : 16);
  if (int64_t(srcRowBytes) < packedRow || int64_t(dstRowBytes) < packedRow) return kPrFail;
  // 5. and 6. The render's lines.
  const uint32_t renderNumber = g_prRendersSeen.fetch_add(1, std::memory_order_relaxed) + 1;
  const int32_t framework = device_info_.outDeviceFramework;
  if (renderNumber <= kPrRenderLogLines)
    WritePrGPULogf("Render #%u: fmt=%s %dx%d clipTime=%lld framework=%d", renderNumber, half ? "16f" : "32f", width,
                   height, static_cast<long long>(inParams->inClipTime), framework);
  const char* surface = half ? "16f" : "32f";
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  PrLogGPUBackend("render", framework, 1, 0, surface, w, h, 0, "dispatch");
  // 7. "GPU Rendering" off: the CPU fallback.
  if (!ReadSegmentParamBool(kParamGPURendering, inParams->inClipTime)) {
    WritePrGPUFrameLog("Render: GPU toggle OFF \xE2\x80\x94 CPU fallback path");
    PrLogGPUBackend("render", framework, 0, 0, surface, w, h, 0, "gpu_toggle_off");
    return RenderCPUFallback(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, half);
  }
  // 8. On: the device's framework. A rung that ended in the passthrough is no success.
  bool passedThrough = false;
  // passedThrough is captured by reference, so this has to be called after the native renderer has
  // had the chance to set it. Called earlier, it would log a passed-through frame as an ordinary
  // result.
  const auto nativeLine = [&](prSuiteError result, const char* lineSurface, const char* success,
                              const char* error) {
    if (passedThrough)
      PrLogGPUBackend("render", framework, 1, 0, lineSurface, w, h, result, "native_error_passthrough");
    else
      PrLogGPUBackend("render", framework, 1, result >= 0 ? 1 : 0, lineSurface, w, h, result,
                      result >= 0 ? success : error);
  };
  switch (framework) {
    case PrGPUDeviceFramework_CUDA: {
      // Unlike the two cases below, a CUDA error goes back to the host as it is, with no CPU
      // fallback after it.
      const prSuiteError result =
          RenderNativeCUDA(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, half, &passedThrough);
      // CUDA results have their own counter, so renders that end elsewhere, for example with the
      // GPU switch off, do not use up these lines.
      if (g_prCudaResultsSeen.fetch_add(1, std::memory_order_relaxed) + 1 <= kPrRenderLogLines)
        WritePrGPULogf("  -> CUDA render result=%d is16f=%d", result, half ? 1 : 0);
      nativeLine(result, surface, "native_success", "native_error");
      return result;
    }
    case PrGPUDeviceFramework_OpenCL: {
      // RenderNativeOpenCL is used for full float only, so half-float frames take the fallback
      // even on a usable device.
      if (half || !PrOpenCLDeviceUsable(device_index_)) {
        WritePrGPUFrameLog("Render: OpenCL native path unavailable - CPU fallback path");
        PrLogGPUBackend("render", framework, 1, 0, surface, w, h, 0,
                        half ? "native_16f_unavailable" : "native_unavailable");
        // The native renderer is not entered on this route, so the source snapshot is published
        // here, before the fallback runs.
        PublishSnapshotOpenCL(static_cast<cl_command_queue>(device_info_.outCommandQueueHandle),
                              static_cast<cl_mem>(src), srcRowBytes, w, h, half);
        return RenderCPUFallback(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, half);
      }
      const prSuiteError result =
          RenderNativeOpenCL(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, &passedThrough);
      nativeLine(result, "32f", "native_success", "native_error");
      // After a passthrough the frame is settled, so a negative result is returned without
      // rendering it again on the CPU.
      if (result >= 0 || passedThrough) return result;
      WritePrGPUFrameLog("Render: OpenCL render failed - CPU fallback path");
      // Half-float frames have already left through the test above, hence the constant false.
      return RenderCPUFallback(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, false);
    }
    case PrGPUDeviceFramework_DirectX: {
      if (half) WritePrGPUFrameLog("Render: DirectX 16f path uses native 32f staging");
      const prSuiteError result =
          RenderNativeDirectX(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, half, &passedThrough);
      nativeLine(result, surface, half ? "native_32f_staging_success" : "native_success",
                 half ? "native_32f_staging_error" : "native_error");
      // The same rule as for OpenCL, but both float formats can get here, so `half` is passed on
      // to the fallback.
      if (result >= 0 || passedThrough) return result;
      WritePrGPUFrameLog("Render: DirectX render failed - CPU fallback path");
      return RenderCPUFallback(inParams, src, dst, srcRowBytes, dstRowBytes, width, height, half);
    }
    default:
      PrLogGPUBackend("render", framework, 1, 0, surface, w, h, kPrFail, "unsupported_framework_passthrough");
      // PassthroughCopy has no copy for the frameworks that end up here: Metal gets NotImplemented
      // and an unknown one gets Fail, and that is what the host receives.
      return PassthroughCopy(src, dst, srcRowBytes, dstRowBytes, width, height);
  }
}

// Binds the segment suite, this instance's node and a clip time into one reader. The single-value
// readers below build a new one on each call, so code that needs many values should keep one, as
// BuildPremiereGPUParams does.
SegmentParams KOVAPrGPUFilter::SegmentParamsAt(PrTime clipTime) const {
  return SegmentParams(video_segment_suite_, node_id_, clipTime);
}

float KOVAPrGPUFilter::ReadSegmentParamFloat(int32_t index, PrTime clipTime) const {
  return SegmentParamsAt(clipTime).Slider(index);
}
int32_t KOVAPrGPUFilter::ReadSegmentParamPopup(int32_t index, PrTime clipTime) const {
  return SegmentParamsAt(clipTime).Popup(index, 1);
}
bool KOVAPrGPUFilter::ReadSegmentParamBool(int32_t index, PrTime clipTime) const {
  return SegmentParamsAt(clipTime).Checkbox(index);
}

// Fills the caller's block from a single reader, so the rendered values and the dumped preset
// belong to the same clip time. A null block is ignored, and null params read the segment at time
// 0.
void KOVAPrGPUFilter::BuildPremiereGPUParams(KOVAGPUParams* block, const PrGPUFilterRenderParams* params,
                                             uint32_t width, uint32_t height, const PrFrameTime& time) const {
  if (!block) return;
  const SegmentParams source = SegmentParamsAt(params ? params->inClipTime : 0);
  FillPremiereBlock(source, params, width, height, time, *block);
  // Comes after the fill because the dump reads the finished block.
  DumpPremiereParams(PremiereParamsDumpCounter(), *block, width, height, source.Popup(kParamPreset, 1));
}

// The order matters: the frame time feeds the block, and PlanGlitchEvent then works in place on
// the filled block, so it has to be last.
KOVAGPUParams KOVAPrGPUFilter::PlannedFrameBlock(const PrGPUFilterRenderParams* params, uint32_t width,
                                                 uint32_t height, PrFrameTime* time) const {
  const PrFrameTime frameTime = FrameTime(params);
  // The caller may pass null. Otherwise it gets the very time the block was built with and need
  // not compute it again.
  if (time) *time = frameTime;
  KOVAGPUParams block;
  BuildPremiereGPUParams(&block, params, width, height, frameTime);
  PlanGlitchEvent(&block);
  return block;
}

// Copies the source to the destination unchanged, with the framework's own copy call. An empty
// frame counts as done. Errors are returned rather than retried, as there is no further fallback
// below this one.
prSuiteError KOVAPrGPUFilter::PassthroughCopy(void* src, void* dst, int64_t srcRowBytes, int64_t dstRowBytes,
                                              int width, int height) {
  if (width <= 0 || height <= 0) return kPrNoError;
  // The smaller pitch keeps each row inside both buffers: 30976 and 30720 give 30720. Render has
  // already checked that both pitches hold a packed row, so no pixel of a frame it accepted is cut
  // off.
  const int64_t rowCopy = std::min(srcRowBytes, dstRowBytes);
  switch (device_info_.outDeviceFramework) {
    case PrGPUDeviceFramework_CUDA:
      return PassthroughCUDA(device_info_.outCommandQueueHandle, src, dst, srcRowBytes, dstRowBytes, rowCopy, height);
    case PrGPUDeviceFramework_OpenCL:
      return PassthroughOpenCL(device_info_.outCommandQueueHandle, src, dst, srcRowBytes, dstRowBytes, rowCopy,
                               height);
    case PrGPUDeviceFramework_Metal:
      return kPrNotImplemented;
    case PrGPUDeviceFramework_DirectX:
      // DirectX needs the device as well as the queue, because the copy creates its own command
      // allocator and list.
      return PassthroughDirectX(device_info_.outDeviceHandle, device_info_.outCommandQueueHandle, src, dst,
                                srcRowBytes, dstRowBytes, rowCopy, height);
    default:
      return kPrFail;
  }
}

}  // namespace kova
