/*
 * Plays a GPU filter over one picture for a number of frames, acting as the editing host around
 * it. PlayPremiereGpuFilter offers the suites, starts the filter, creates an instance, uploads the
 * picture into a device frame, renders each frame into a second one and hands the read-back
 * picture to the caller. While this goes on, the filter calls back into the suite functions, which
 * find the run through one global pointer. Device memory is an OpenCL buffer, a CUDA pointer or a
 * Direct3D 12 resource, so each allocation, copy and release branches on the device's framework.
 */
#include "host/PremiereGpuFilterRun.h"

#ifndef CL_TARGET_OPENCL_VERSION
// Has to stand before CL/cl.h, which selects its declarations by this value; 120 means OpenCL 1.2.
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "host/CurrentCall.h"
#include "host/HalfFloat.h"
#include "host/HostError.h"
#include "host/HostSuites.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/PremiereSegmentAnswer.h"
#include "host/Session.h"
#include "platform/ae/FourCC.h"
#include "platform/cuda/CudaStandIn.h"
#include "platform/d3d12/D3D12.h"
#include "platform/d3d12/D3D12StandIn.h"
#include "platform/premiere/PrGPUFilterSuites.h"

// A frame of the editing host: its format, bounds, row bytes and device memory.
struct PPix {
  uint32_t format;
  prRect bounds;
  int32_t rowBytes;
  void* data;
};

namespace kova::host {
namespace {

constexpr prSuiteError kPrHostOk = prSuiteError(suiteError_NoError);
constexpr prSuiteError kPrHostFail = prSuiteError(suiteError_Fail);
// The node of the one clip kova-host plays, as the filter instance is told it.
constexpr int32_t kPremiereHostNodeId = 1;

// What the filter's suites answer from: the run in progress (one at a time).
struct PremiereFilterRunState {
  Session* session = nullptr;
  HostGpuDevice* device = nullptr;
  uint32_t device_index = 0;
  int64_t tick_rate = 0;
  // Guards filter_memory alone: the other fields are filled in before the run is published through
  // g_premiereRun and do not change afterwards.
  std::mutex lock;
  std::map<void*, size_t> filter_memory;  // the filter's device-memory requests still held
};
// The suite functions get no host pointer among their arguments, so they reach the session and
// device through this one. It is null outside a run, and the functions that need a run then return
// failure.
PremiereFilterRunState* g_premiereRun = nullptr;

int32_t PremiereFrameworkOf(PF_GPU_Framework f) {
  switch (f) {
    case PF_GPU_Framework_CUDA: return PrGPUDeviceFramework_CUDA;
    case PF_GPU_Framework_OPENCL: return PrGPUDeviceFramework_OpenCL;
    case PF_GPU_Framework_METAL: return PrGPUDeviceFramework_Metal;
    case PF_GPU_Framework_DIRECTX: return PrGPUDeviceFramework_DirectX;
    default: return -1;
  }
}

// The host's own CUDA and Direct3D 12 calls for a scope: never counted or failed by --inject.
class PremiereHostCudaCalls {
 public:
  // Both interfaces are switched together, so a caller need not know which framework is in use;
  // PrHostFree relies on this and opens one scope before it picks its branch.
  PremiereHostCudaCalls() {
    CudaSetHostCalls(true);
    SetStandInD3D12HostCalls(true);
  }
  ~PremiereHostCudaCalls() {
    CudaSetHostCalls(false);
    SetStandInD3D12HostCalls(false);
  }
};

// A Direct3D 12 buffer of `bytes` in `heap`; null when it cannot be had.
d3d12::Resource* PremiereD3D12Buffer(HostGpuDevice& device, d3d12::HeapType heap, size_t bytes) {
  d3d12::Resource* r = nullptr;
  if (d3d12::Failed(d3d12::CreateHeapBuffer(static_cast<d3d12::Device*>(device.info().devicePV), heap, bytes, &r)))
    return nullptr;
  // The caller owns this reference and has to release it, by hand or through a Ref that adopts it.
  return r;
}

// Copies `bytes` from one buffer to another on the device's queue and waits.
bool PremiereD3D12Copy(HostGpuDevice& device, d3d12::Resource* dst, d3d12::Resource* src, size_t bytes) {
  auto* d = static_cast<d3d12::Device*>(device.info().devicePV);
  auto* queue = static_cast<d3d12::CommandQueue*>(device.info().command_queuePV);
  // These stay alive until the function returns, which on success is after the wait: the allocator
  // and the list must outlive the GPU's work on them.
  d3d12::Ref<d3d12::CommandAllocator> allocator;
  d3d12::Ref<d3d12::CommandList> list;
  d3d12::Ref<d3d12::Fence> fence;
  d3d12::Ref<d3d12::Event> event;
  if (d3d12::Failed(d->CreateCommandAllocator(d3d12::CommandListType::Direct, allocator.put())) ||
      d3d12::Failed(d->CreateCommandList(d3d12::CommandListType::Direct, allocator.get(), nullptr, list.put())) ||
      d3d12::Failed(d->CreateFence(0, fence.put())) || d3d12::Failed(d3d12::CreateAutoResetEvent(event.put())))
    return false;
  list->CopyBufferRegion(dst, 0, src, 0, bytes);
  d3d12::CommandList* lists[] = {list.get()};
  // The order matters, and || keeps it: a list must be closed before it can be executed, and the
  // signal is queued behind the copy, so the fence reaches 1 only when the copy is done.
  if (d3d12::Failed(list->Close()) || d3d12::Failed(queue->ExecuteCommandLists(1, lists)) ||
      d3d12::Failed(queue->Signal(fence.get(), 1)))
    return false;
  // The fence was created at 0, so a value of 1 already means a finished copy and the event is not
  // needed.
  if (fence->GetCompletedValue() >= 1) return true;
  return !d3d12::Failed(fence->SetEventOnCompletion(1, event.get())) && event->WaitInfinite() == d3d12::kWaitSignalled;
}

prSuiteError PrHostDeviceInfo(uint32_t version, uint32_t index, PrGPUDeviceInfo* out) {
  PremiereFilterRunState* run = g_premiereRun;
  if (!run || !out || version != PrGPUDeviceInfoVersion || index != run->device_index) return kPrHostFail;
  if (run->session->faults().Refuse("device-info")) return kPrHostFail;
  const PF_GPUDeviceInfo info = run->device->info();
  *out = {};
  // Members not set from here on keep the zeros of the reset above.
  out->outDeviceInfoVersion = PrGPUDeviceInfoVersion;
  out->outDeviceFramework = PremiereFrameworkOf(run->device->framework());
  out->outDeviceHandle = info.devicePV;
  out->outContextHandle = info.contextPV;
  out->outCommandQueueHandle = info.command_queuePV;
  return kPrHostOk;
}

// Fills two slots of the device suite. It grants access without locking anything, and does so even
// when no run is in progress.
prSuiteError PrHostNoExclusiveAccess(uint32_t) { return kPrHostOk; }

// Hands out device memory as a plain pointer whose real type follows the run's framework: cl_mem,
// CUDA device pointer or Direct3D 12 resource. With a framework that has no branch here the
// pointer stays null and the request fails, as does a request for 0 bytes.
prSuiteError PrHostAllocate(uint32_t index, size_t bytes, void** out) {
  PremiereFilterRunState* run = g_premiereRun;
  if (!run || !out || index != run->device_index || bytes == 0) return kPrHostFail;
  if (run->session->faults().Refuse("gpu-alloc")) return kPrHostFail;
  void* memory = nullptr;
  if (run->device->framework() == PF_GPU_Framework_OPENCL) {
    cl_int status = CL_SUCCESS;
    memory = clCreateBuffer(static_cast<cl_context>(run->device->info().contextPV), CL_MEM_READ_WRITE, bytes, nullptr,
                            &status);
    if (status != CL_SUCCESS) memory = nullptr;
  } else if (run->device->framework() == PF_GPU_Framework_CUDA) {
    PremiereHostCudaCalls own;
    if (cudaMalloc(&memory, bytes) != cudaSuccess) memory = nullptr;
  } else if (run->device->framework() == PF_GPU_Framework_DIRECTX) {
    PremiereHostCudaCalls own;
    memory = PremiereD3D12Buffer(*run->device, d3d12::HeapType::Default, bytes);
  }
  if (!memory) return kPrHostFail;
  // Noted by its address, so that PrHostFree accepts only what was handed out here and the end of
  // the run can report what is still held.
  std::lock_guard<std::mutex> guard(run->lock);
  run->filter_memory[memory] = bytes;
  *out = memory;
  return kPrHostOk;
}

prSuiteError PrHostFree(uint32_t, void* memory) {
  PremiereFilterRunState* run = g_premiereRun;
  if (!run) return kPrHostFail;
  {
    std::lock_guard<std::mutex> guard(run->lock);
    // Erasing comes before releasing. A second free of the same pointer, or a pointer that did not
    // come from PrHostAllocate, finds no entry and fails before any release call. Released first,
    // the address could be handed out again on another thread, and this erase would then remove
    // the new entry.
    if (!run->filter_memory.erase(memory)) return kPrHostFail;
  }
  PremiereHostCudaCalls own;
  if (run->device->framework() == PF_GPU_Framework_OPENCL) clReleaseMemObject(static_cast<cl_mem>(memory));
  else if (run->device->framework() == PF_GPU_Framework_DIRECTX) static_cast<d3d12::Resource*>(memory)->Release();
  else cudaFree(memory);
  return kPrHostOk;
}

prSuiteError PrHostPPixData(PPixHand p, void** out) {
  if (!p || !out) return kPrHostFail;
  *out = p->data;
  return kPrHostOk;
}
// The index is taken from the run, since a PPix does not carry one; a run has a single device.
prSuiteError PrHostPPixDeviceIndex(PPixHand p, uint32_t* out) {
  if (!p || !out || !g_premiereRun) return kPrHostFail;
  *out = g_premiereRun->device_index;
  return kPrHostOk;
}
// The size counts the padding at the end of each row: 1080 rows of 30720 bytes give 33177600.
prSuiteError PrHostPPixSize(PPixHand p, size_t* out) {
  if (!p || !out) return kPrHostFail;
  *out = size_t(p->rowBytes) * size_t(p->bounds.bottom - p->bounds.top);
  return kPrHostOk;
}
prSuiteError PrHostPixelFormat(PPixHand p, uint32_t* out) {
  if (!p || !out) return kPrHostFail;
  *out = p->format;
  return kPrHostOk;
}
prSuiteError PrHostBounds(PPixHand p, prRect* out) {
  if (!p || !out) return kPrHostFail;
  *out = p->bounds;
  return kPrHostOk;
}
prSuiteError PrHostRowBytes(PPixHand p, int32_t* out) {
  if (!p || !out) return kPrHostFail;
  *out = p->rowBytes;
  return kPrHostOk;
}
prSuiteError PrHostTicksPerSecond(PrTime* out) {
  if (!out || !g_premiereRun) return kPrHostFail;
  *out = g_premiereRun->tick_rate;
  return kPrHostOk;
}

// Effect parameter index + 1 of the run (declared defaults, --project, --set, --look).
prSuiteError PrHostGetParam(int32_t node, int32_t index, PrTime, PrParam* out) {
  PremiereFilterRunState* run = g_premiereRun;
  if (!run || !out || node != kPremiereHostNodeId || index < 0) return kPrHostFail;
  ParamStore& store = run->session->params();
  // The index is widened before the addition because the largest int32_t plus one would overflow.
  // In a store of 5 entries, indices 0 to 3 reach entries 1 to 4 and index 4 is refused, as 4 + 1
  // is not below 5. Entry 0, the input layer, cannot be reached this way. The time argument plays
  // no part in the answer.
  if (int64_t(index) + 1 >= store.size()) return kPrHostFail;
  return PremiereSegmentAnswer(store.Get(index + 1), out) ? kPrHostOk : kPrHostFail;
}

const PrSDKGPUDeviceSuite kPrHostDeviceSuite = {
    PrHostDeviceInfo, PrHostNoExclusiveAccess, PrHostNoExclusiveAccess, PrHostAllocate,
    PrHostFree,       PrHostPPixData,          PrHostPPixDeviceIndex,   PrHostPPixSize};
const PrSDKPPixSuite kPrHostPPixSuite = {PrHostPixelFormat, PrHostBounds, PrHostRowBytes};
const PrSDKTimeSuite kPrHostTimeSuite = {PrHostTicksPerSecond};
const PrSDKVideoSegmentSuite kPrHostVideoSegmentSuite = {PrHostGetParam};
// The suites the filter acquires but does not call: a table of its own each.
const void* const kPrHostOpaqueSuites[4] = {};

// The broker receives the addresses of constants with static storage, so they stay valid after the
// run ends.
void OfferPremiereSuites(SuiteBroker& broker) {
  broker.Offer(kPrSDKGPUDeviceSuite, kPrSDKGPUDeviceSuiteVersion, &kPrHostDeviceSuite);
  broker.Offer(kPrSDKPPixSuite, kPrSDKPPixSuiteVersion, &kPrHostPPixSuite);
  broker.Offer(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &kPrHostTimeSuite);
  broker.Offer(kPrSDKGPUImageProcessingSuite, kPrSDKGPUImageProcessingSuiteVersion, &kPrHostOpaqueSuites[0]);
  broker.Offer(kPrSDKMemoryManagerSuite, kPrSDKMemoryManagerSuiteVersion, &kPrHostOpaqueSuites[1]);
  broker.Offer(kPrSDKPPix2Suite, kPrSDKPPix2SuiteVersion, &kPrHostOpaqueSuites[2]);
  broker.Offer(kPrSDKTransitionSuite, kPrSDKTransitionSuiteVersion, &kPrHostOpaqueSuites[3]);
  broker.Offer(kPrSDKVideoSegmentSuite, kPrSDKVideoSegmentSuiteVersion, &kPrHostVideoSegmentSuite);
}

// One device frame the host made: the picture's rows as floats or halves.
class PremiereDeviceFrame {
 public:
  PremiereDeviceFrame(HostGpuDevice& device, int width, int height, bool half, int64_t rowBytes)
      : device_(device), bytes_(size_t(rowBytes) * size_t(height)) {
    pix_ = {half ? PrPixelFormat_GPU_BGRA_4444_16f : PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, width, height},
            int32_t(rowBytes), nullptr};
    if (device.framework() == PF_GPU_Framework_OPENCL) {
      cl_int status = CL_SUCCESS;
      pix_.data = clCreateBuffer(static_cast<cl_context>(device.info().contextPV), CL_MEM_READ_WRITE, bytes_, nullptr,
                                 &status);
      if (status != CL_SUCCESS) pix_.data = nullptr;
    } else if (device.framework() == PF_GPU_Framework_CUDA) {
      PremiereHostCudaCalls own;
      if (cudaMalloc(&pix_.data, bytes_) != cudaSuccess) pix_.data = nullptr;
    } else if (device.framework() == PF_GPU_Framework_DIRECTX) {
      PremiereHostCudaCalls own;
      pix_.data = PremiereD3D12Buffer(device, d3d12::HeapType::Default, bytes_);
    }
    // A framework without a branch above, such as Metal, also ends here with null data. An
    // exception from the constructor keeps the destructor from running, so the destructor can
    // release the handle without testing it.
    if (!pix_.data) throw HostError(kExitFailure, "the device frame cannot be had");
  }
  ~PremiereDeviceFrame() {
    if (device_.framework() == PF_GPU_Framework_OPENCL) {
      clReleaseMemObject(static_cast<cl_mem>(pix_.data));
    } else if (device_.framework() == PF_GPU_Framework_DIRECTX) {
      PremiereHostCudaCalls own;
      static_cast<d3d12::Resource*>(pix_.data)->Release();
    } else {
      PremiereHostCudaCalls own;
      cudaFree(pix_.data);
    }
  }
  // A copy would release the same device memory a second time.
  PremiereDeviceFrame(const PremiereDeviceFrame&) = delete;
  PremiereDeviceFrame& operator=(const PremiereDeviceFrame&) = delete;

  // Points into this object, so the handle is good only while the frame lives.
  PPixHand hand() { return &pix_; }

  // Copies bytes_ bytes without looking at the vector's length, so the rows must have been built
  // with this frame's row bytes and height. Each branch returns only when the host bytes are no
  // longer needed.
  void Write(const std::vector<uint8_t>& bytes) {
    if (device_.framework() == PF_GPU_Framework_OPENCL) {
      auto* queue = static_cast<cl_command_queue>(device_.info().command_queuePV);
      // CL_TRUE makes the write blocking; without it the vector could be gone before the driver
      // had read it.
      if (clEnqueueWriteBuffer(queue, static_cast<cl_mem>(pix_.data), CL_TRUE, 0, bytes_, bytes.data(), 0, nullptr,
                               nullptr) != CL_SUCCESS)
        throw HostError(kExitFailure, "the device frame cannot be written");
    } else if (device_.framework() == PF_GPU_Framework_DIRECTX) {
      PremiereHostCudaCalls own;
      // The processor cannot map memory of the default heap, so the pixels go through a buffer in
      // the upload heap. PremiereD3D12Copy waits for the GPU, which is why this buffer may be
      // released at the end of the branch.
      d3d12::Ref<d3d12::Resource> upload =
          d3d12::Ref<d3d12::Resource>::Adopt(PremiereD3D12Buffer(device_, d3d12::HeapType::Upload, bytes_));
      void* mapped = nullptr;
      if (!upload || d3d12::Failed(upload->Map(&mapped)))
        throw HostError(kExitFailure, "the device frame cannot be written");
      std::memcpy(mapped, bytes.data(), bytes_);
      upload->Unmap();
      if (!PremiereD3D12Copy(device_, static_cast<d3d12::Resource*>(pix_.data), upload.get(), bytes_))
        throw HostError(kExitFailure, "the device frame cannot be written");
    } else {
      PremiereHostCudaCalls own;
      if (cudaMemcpy(pix_.data, bytes.data(), bytes_, cudaMemcpyHostToDevice) != cudaSuccess)
        throw HostError(kExitFailure, "the device frame cannot be written");
    }
  }
  // Returns the frame's rows, padding included. A filter's Render may return with its work merely
  // queued, so each branch first waits for the queue the filter was given.
  std::vector<uint8_t> Read() {
    std::vector<uint8_t> bytes(bytes_);
    if (device_.framework() == PF_GPU_Framework_OPENCL) {
      auto* queue = static_cast<cl_command_queue>(device_.info().command_queuePV);
      if (clFinish(queue) != CL_SUCCESS ||
          clEnqueueReadBuffer(queue, static_cast<cl_mem>(pix_.data), CL_TRUE, 0, bytes_, bytes.data(), 0, nullptr,
                              nullptr) != CL_SUCCESS)
        throw HostError(kExitFailure, "the device frame cannot be read");
    } else if (device_.framework() == PF_GPU_Framework_DIRECTX) {
      PremiereHostCudaCalls own;
      d3d12::Ref<d3d12::Resource> readBack =
          d3d12::Ref<d3d12::Resource>::Adopt(PremiereD3D12Buffer(device_, d3d12::HeapType::ReadBack, bytes_));
      void* mapped = nullptr;
      // The copy goes onto the queue that the filter was told of, behind any commands it put
      // there, and the fence wait covers both. Mapping comes last, since before that the read-back
      // buffer does not hold the pixels.
      if (!readBack || !PremiereD3D12Copy(device_, readBack.get(), static_cast<d3d12::Resource*>(pix_.data), bytes_) ||
          d3d12::Failed(readBack->Map(&mapped)))
        throw HostError(kExitFailure, "the device frame cannot be read");
      std::memcpy(bytes.data(), mapped, bytes_);
      readBack->Unmap();
    } else {
      PremiereHostCudaCalls own;
      // Work queued on this stream has to finish first, or the copy could pick up half-rendered
      // pixels.
      cudaStreamSynchronize(static_cast<cudaStream_t>(device_.info().command_queuePV));
      if (cudaMemcpy(bytes.data(), pix_.data, bytes_, cudaMemcpyDeviceToHost) != cudaSuccess)
        throw HostError(kExitFailure, "the device frame cannot be read");
    }
    return bytes;
  }

 private:
  // Not owned. The device has to outlive the frame, because the destructor asks it which release
  // call to use.
  HostGpuDevice& device_;
  size_t bytes_;
  PPix pix_{};
};

// The picture as device rows: B, G, R, A floats of v / full scale (halves rounded to nearest).
std::vector<uint8_t> PictureRows(const RgbaImage& picture, bool half, int64_t rowBytes) {
  HostWorld world(picture.width, picture.height, kFmtBGRA32);
  ImageToWorld(picture, world);
  // Zeros give the padding a defined value: a row of 3 float pixels takes 48 bytes, so with 64 row
  // bytes the last 16 stay 0.
  std::vector<uint8_t> rows(size_t(rowBytes) * size_t(picture.height), 0);
  // Rows are copied one by one because the world's own stride need not equal rowBytes.
  for (int y = 0; y < picture.height; ++y) {
    const auto* in = reinterpret_cast<const float*>(world.row(y));
    uint8_t* out = rows.data() + size_t(y) * size_t(rowBytes);
    if (!half) {
      std::memcpy(out, in, size_t(picture.width) * 16);
      continue;
    }
    // Each of the four channels shrinks from 4 bytes to 2, so 3 pixels fill 24 bytes. The value is
    // moved with memcpy because the target is a byte buffer, not an array of uint16_t.
    for (int i = 0; i < picture.width * 4; ++i) {
      const uint16_t h = FloatToHalfNearest(in[i]);
      std::memcpy(out + size_t(i) * 2, &h, 2);
    }
  }
  return rows;
}

// Device rows back into a 16-bit picture.
RgbaImage RowsPicture(const std::vector<uint8_t>& rows, int width, int height, bool half, int64_t rowBytes) {
  // The reverse of PictureRows: pixels go back into a float world row by row and the padding is
  // passed over. Widening a half to a float loses nothing.
  HostWorld world(width, height, kFmtBGRA32);
  for (int y = 0; y < height; ++y) {
    auto* out = reinterpret_cast<float*>(world.row(y));
    const uint8_t* in = rows.data() + size_t(y) * size_t(rowBytes);
    if (!half) {
      std::memcpy(out, in, size_t(width) * 16);
      continue;
    }
    for (int i = 0; i < width * 4; ++i) {
      uint16_t h = 0;
      std::memcpy(&h, in + size_t(i) * 2, 2);
      out[i] = HalfToFloatExact(h);
    }
  }
  // The depth is 16 bits whatever depth the source picture had.
  return WorldToImage(world, 16);
}

}  // namespace

// NoInstance means that nothing was rendered: there is no device or no entry point, or the filter
// declined the instance. A failed start-up or render is thrown as a HostError instead. Each
// device-memory request the filter still holds after its shutdown adds one line to leaks, even
// when the render failed.
PremiereFilterOutcome PlayPremiereGpuFilter(Session& session, const PremiereGpuOptions& options,
                                            const RgbaImage& picture, const PremiereFilterFrames& frames,
                                            const std::function<void(int, const RgbaImage&)>& deliver,
                                            std::vector<std::string>& leaks) {
  HostGpuDevice* device = session.gpu_device();
  PrGPUFilterEntryFunc entry = session.module().gpu_filter_entry();
  if (!device || !entry) return PremiereFilterOutcome::NoInstance;
  const int64_t outRowBytes = options.out.RowBytes(picture.width, "--gpu-out");
  const int64_t inRowBytes = options.in.RowBytes(picture.width, "--gpu-in");
  OfferPremiereSuites(session.suites());
  PremiereFilterRunState run;
  run.session = &session;
  run.device = device;
  run.device_index = options.device_index;
  run.tick_rate = options.tick_rate;
  g_premiereRun = &run;
  // Clears the global on every way out, exceptions included, because run lives on this function's
  // stack. Being declared after run, the scope object is destroyed before it, so the pointer does
  // not outlast what it points to.
  struct RunScope {
    ~RunScope() { g_premiereRun = nullptr; }
  } run_scope;
  CallScope scope(&session);
  SPBasicSuite* basic = BasicSuite();

  PrGPUFilter table{};
  PrGPUFilterInfo info{};
  int32_t index = 0;
  // The fourth-from-last argument selects the direction: 1 starts the filter and fills the table,
  // 0 shuts it down and needs neither table nor info. Only negative results count as failure, here
  // as in CreateInstance and Render.
  prSuiteError result = entry(PrGPUFilterInterfaceVersion, &index, 1, basic, &table, &info);
  if (result < 0) throw HostError(kExitFailure, "the GPU filter's start-up failed");
  PrGPUFilterInstance instance{};
  instance.piSuites = basic;
  instance.inDeviceIndex = options.device_index;
  instance.inNodeID = kPremiereHostNodeId;
  // An instance without private data counts as declined too. Start-up has already succeeded at
  // this point, so the shutdown call still has to be made before leaving.
  if (table.CreateInstance(&instance) < 0 || !instance.ioPrivatePluginData) {
    index = 0;
    entry(PrGPUFilterInterfaceVersion, &index, 0, basic, nullptr, nullptr);
    return PremiereFilterOutcome::NoInstance;
  }
  prSuiteError failed = 0;
  {
    // The block ends the life of both frames before the instance is disposed of. They are the
    // host's own and are not entered in filter_memory, so they do not show up as leaks.
    PremiereDeviceFrame source(*device, picture.width, picture.height, options.in.half, inRowBytes);
    PremiereDeviceFrame destination(*device, picture.width, picture.height, options.out.half, outRowBytes);
    // Uploaded once; each frame of the loop is rendered from this same device picture.
    source.Write(PictureRows(picture, options.in.half, inRowBytes));
    for (int i = 0; i < frames.count && !failed; ++i) {
      PrGPUFilterRenderParams params{};
      // With a first clip time of 1000 and 100 ticks per frame, frame 2 starts at 1200 and names
      // 1300 as the next one.
      params.inClipTime = frames.first_clip_time + int64_t(i) * frames.ticks_per_frame;
      params.inNextClipTime = params.inClipTime + frames.ticks_per_frame;
      params.inDownsampleFactorX = 1.0f;
      params.inDownsampleFactorY = 1.0f;
      params.inRenderTicksPerFrame = frames.ticks_per_frame;
      PPixHand in = source.hand();
      // The result is read from destination itself, so the filter has to render into this frame; a
      // different handle written to out would not be looked at.
      PPixHand out = destination.hand();
      result = table.Render(&instance, &params, &in, 1, &out);
      if (result < 0) {
        // Kept for later and not thrown here, so that the frames, the instance and the filter are
        // wound down before the error is raised.
        failed = result;
        break;
      }
      // Read makes a host copy, so the picture is complete before the next frame overwrites the
      // destination.
      deliver(i, RowsPicture(destination.Read(), picture.width, picture.height, options.out.half, outRowBytes));
    }
  }
  table.DisposeInstance(&instance);
  // Set again because entry takes the index by pointer and may have changed it during start-up.
  index = 0;
  entry(PrGPUFilterInterfaceVersion, &index, 0, basic, nullptr, nullptr);
  {
    // Looked at only after the shutdown call, since the filter may still return memory while it
    // disposes of the instance or shuts down.
    std::lock_guard<std::mutex> guard(run.lock);
    for (const auto& [memory, bytes] : run.filter_memory)
      leaks.push_back("device memory of " + std::to_string(bytes) + " bytes not returned");
  }
  if (failed) {
    char word[16];
    // The cast shows the code's bits: -2 becomes 0xFFFFFFFE, ten characters that fit the buffer
    // with their terminator.
    std::snprintf(word, sizeof word, "0x%08X", uint32_t(failed));
    throw HostError(kExitFailure, std::string("the GPU filter's render failed (") + word + ")");
  }
  return PremiereFilterOutcome::Rendered;
}

}  // namespace kova::host
