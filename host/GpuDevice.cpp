/*
 * Opens one GPU device through OpenCL, CUDA, Direct3D 12 or plain memory, lends out image worlds
 * in its memory, and finds what was left on it afterwards. The constructor opens the device and
 * records reference and object counts; Leaks later compares the current counts with those, setting
 * aside the worlds still alive. NewWorld and DisposeWorld add to and take from a map guarded by a
 * mutex, and every lookup goes through that map, so an unknown world pointer is refused without
 * being read. Upload and Download copy a whole world at once. The destructor frees the remaining
 * worlds before the device they live on.
 */
#include "host/GpuDevice.h"

#ifndef CL_TARGET_OPENCL_VERSION
// Must come before CL/cl.h, which reads it to choose the API version. At 1.2 clCreateCommandQueue
// is still a current call; OpenCL 2.0 deprecates it.
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "host/HostError.h"
#include "host/OpenCLLayer.h"
#include "platform/ae/FourCC.h"
#include "platform/cuda/CudaStandIn.h"
#include "platform/d3d12/D3D12StandIn.h"

namespace kova::host {
namespace {

// The host's own CUDA and Direct3D 12 calls on this thread for a scope: the
// stand-ins' failure switches neither count nor fail them.
class HostOwnGpuCalls {
 public:
  HostOwnGpuCalls() {
    CudaSetHostCalls(true);
    SetStandInD3D12HostCalls(true);
  }
  // Sets both switches to false instead of restoring an earlier value, so scopes should not be
  // nested: the end of an inner one would also end the outer one's cover. This is why FreeMemory
  // opens no scope and leaves that to its callers.
  ~HostOwnGpuCalls() {
    CudaSetHostCalls(false);
    SetStandInD3D12HostCalls(false);
  }
};

cl_uint OpenCLContextRefs(void* context) {
  // Starts at 0 so that a failed query gives a defined count.
  cl_uint refs = 0;
  clGetContextInfo(static_cast<cl_context>(context), CL_CONTEXT_REFERENCE_COUNT, sizeof refs, &refs, nullptr);
  return refs;
}

cl_uint OpenCLQueueRefs(void* queue) {
  cl_uint refs = 0;
  clGetCommandQueueInfo(static_cast<cl_command_queue>(queue), CL_QUEUE_REFERENCE_COUNT, sizeof refs, &refs, nullptr);
  return refs;
}

// A reference count the runtime lowers a moment after the work that held it
// has retired (each queued command holds the queue and the context until it is
// retired, which can come after it completed): a count above `expected` is read
// again for up to half a second before it stands.
template <typename Read>
cl_uint SettledOpenCLRefs(Read read, cl_uint expected) {
  cl_uint refs = read();
  // With 2 expected and reads of 3, 3 and 2, the loop sleeps twice and returns 2. A reference that
  // is really kept costs the full 250 waits of 2 ms and returns 3. A count at or below the
  // expected one returns at once, so one that is too low is not waited for.
  for (int i = 0; i < 250 && refs > expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    refs = read();
  }
  return refs;
}

// The queue's references once the work queued on it has finished and retired.
cl_uint SettledOpenCLQueueRefs(void* queue, cl_uint expected) {
  // Waits for the queued commands to complete; without it the half second of polling could run out
  // while work is still going on.
  clFinish(static_cast<cl_command_queue>(queue));
  return SettledOpenCLRefs([queue] { return OpenCLQueueRefs(queue); }, expected);
}

// The context's references once the queue's work has retired.
cl_uint SettledOpenCLContextRefs(void* context, cl_uint expected) {
  // Does no clFinish of its own. It relies on the queue's count being read first, as Leaks does,
  // since that call has already waited for the work.
  return SettledOpenCLRefs([context] { return OpenCLContextRefs(context); }, expected);
}

// The references a Direct3D 12 object holds now.
unsigned D3D12Refs(void* object) {
  auto* o = static_cast<d3d12::Object*>(object);
  // Release returns the count left after it, so the pair reads the count without changing it: 1
  // goes to 2 and back, and 1 is returned.
  o->AddRef();
  return o->Release();
}

// The first available OpenCL device, a context and an in-order queue on it.
void OpenOpenCLDevice(PF_GPUDeviceInfo* info) {
  cl_uint platforms = 0;
  if (clGetPlatformIDs(0, nullptr, &platforms) != CL_SUCCESS || platforms == 0)
    throw HostError(kExitFailure, "--gpu opencl: no OpenCL platform");
  std::vector<cl_platform_id> ids(platforms);
  clGetPlatformIDs(platforms, ids.data(), nullptr);
  // Takes the first device of the first platform where device, context and queue can all be had. A
  // platform that fails at one step is passed over, and the error is thrown only when none is
  // left. The info is filled in only on full success.
  for (cl_platform_id platform : ids) {
    cl_device_id device = nullptr;
    if (clGetDeviceIDs(platform, CL_DEVICE_TYPE_ALL, 1, &device, nullptr) != CL_SUCCESS || !device) continue;
    const cl_context_properties properties[] = {CL_CONTEXT_PLATFORM, cl_context_properties(platform), 0};
    cl_int status = CL_SUCCESS;
    cl_context context = clCreateContext(properties, 1, &device, nullptr, nullptr, &status);
    if (status != CL_SUCCESS) continue;
    cl_command_queue queue = clCreateCommandQueue(context, device, 0, &status);
    if (status != CL_SUCCESS) {
      // The context was already made for this platform and nothing else refers to it, so it must
      // be given back before the next one is tried.
      clReleaseContext(context);
      continue;
    }
    // The context and queue now belong to the HostGpuDevice whose info this is; its destructor
    // releases them.
    info->devicePV = device;
    info->contextPV = context;
    info->command_queuePV = queue;
    return;
  }
  throw HostError(kExitFailure, "--gpu opencl: no OpenCL device");
}

// Bytes in a row without padding: a row of 1920 pixels takes 7680 bytes in an 8-bit format, 15360
// in a 16-bit one and 30720 otherwise. A format not listed here counts as 16 bytes a pixel, so a
// new smaller format needs its own line. The width is widened before the multiplication, which
// keeps the product out of int arithmetic.
size_t WorldPitch(A_long width, PF_PixelFormat format) {
  if (format == kFmtBGRA8 || format == kFmtARGB8 || format == kFmtVUYA8) return size_t(width) * 4;
  if (format == kFmtBGRA16 || format == kFmtARGB16) return size_t(width) * 8;
  return size_t(width) * 16;
}

}  // namespace

GpuChoice ParseGpuChoice(const std::string& text) {
  if (text == "off") return GpuChoice::Off;
  if (text == "opencl") return GpuChoice::OpenCL;
  if (text == "cuda") return GpuChoice::Cuda;
  if (text == "d3d12") return GpuChoice::D3D12;
  if (text == "metal") return GpuChoice::Metal;
  throw HostError(kExitBadInput, "--gpu wants opencl, cuda, d3d12, metal or off, not '" + text + "'");
}

HostGpuDevice::HostGpuDevice(GpuChoice choice) : choice_(choice) {
  // Covers the whole constructor, so an armed CUDA or Direct3D 12 failure does not hit the opening
  // of the device.
  HostOwnGpuCalls own;
  switch (choice) {
    case GpuChoice::Off:
      break;
    case GpuChoice::OpenCL:
      framework_ = PF_GPU_Framework_OPENCL;
      OpenOpenCLDevice(&info_);
      // DisarmGpuFaults makes the same call to clear the cl faults, so those have to be armed
      // after this device is built or they are lost.
      ResetOpenCLLayer();
      // Read once the queue exists, so that a hold the queue has on the context is part of the
      // starting count and does not look like a leak later.
      start_context_refs_ = OpenCLContextRefs(info_.contextPV);
      start_queue_refs_ = OpenCLQueueRefs(info_.command_queuePV);
      break;
    case GpuChoice::Cuda: {
      framework_ = PF_GPU_Framework_CUDA;
      CudaSetNoDevice(false);  // the stand-in has no device until a host offers one
      cudaStream_t stream = nullptr;
      if (cudaSetDevice(0) != cudaSuccess || cudaStreamCreate(&stream) != cudaSuccess)
        throw HostError(kExitFailure, "--gpu cuda: the device cannot be had");
      info_.devicePV = nullptr;  // device ordinal 0
      info_.command_queuePV = stream;
      // Both counts include what the host holds itself, such as the stream just made; only a
      // difference from them counts as left behind.
      start_cuda_allocations_ = CudaLiveAllocations();
      start_cuda_streams_ = CudaLiveStreams();
      break;
    }
    case GpuChoice::D3D12: {
      framework_ = PF_GPU_Framework_DIRECTX;
      d3d12::Device* device = nullptr;
      d3d12::CommandQueue* queue = nullptr;
      if (d3d12::Failed(CreateStandInD3D12Device(&device, &queue)))
        throw HostError(kExitFailure, "--gpu d3d12: the device cannot be had");
      info_.devicePV = device;
      info_.command_queuePV = queue;
      // Taken after the device and queue are made, so these two are in the starting count.
      start_d3d12_objects_ = StandInD3D12LiveObjects();
      start_context_refs_ = D3D12Refs(device);
      start_queue_refs_ = D3D12Refs(queue);
      break;
    }
    case GpuChoice::Metal:
      // No handles are opened: the info carries only the framework, and worlds come from calloc.
      framework_ = PF_GPU_Framework_METAL;
      break;
  }
  info_.device_framework = framework_;
}

HostGpuDevice::~HostGpuDevice() {
  HostOwnGpuCalls own;
  // Worlds go first because freeing their memory still needs the queue, context or device that is
  // released below.
  for (auto& [key, w] : worlds_) FreeMemory(*w);
  worlds_.clear();
  switch (choice_) {
    case GpuChoice::OpenCL:
      clReleaseCommandQueue(static_cast<cl_command_queue>(info_.command_queuePV));
      clReleaseContext(static_cast<cl_context>(info_.contextPV));
      break;
    case GpuChoice::Cuda:
      cudaStreamDestroy(static_cast<cudaStream_t>(info_.command_queuePV));
      break;
    case GpuChoice::D3D12:
      static_cast<d3d12::CommandQueue*>(info_.command_queuePV)->Release();
      static_cast<d3d12::Device*>(info_.devicePV)->Release();
      break;
    case GpuChoice::Off:
    case GpuChoice::Metal:
      break;
  }
}

// Releases the memory in the way the chosen back end allocated it. Clearing the pointer makes a
// second call do nothing, and lets NewWorld treat a world whose zero fill failed as one that was
// never allocated.
void HostGpuDevice::FreeMemory(World& w) {
  if (!w.memory) return;
  switch (choice_) {
    case GpuChoice::OpenCL: clReleaseMemObject(static_cast<cl_mem>(w.memory)); break;
    case GpuChoice::Cuda: cudaFree(w.memory); break;
    case GpuChoice::D3D12: static_cast<d3d12::Resource*>(w.memory)->Release(); break;
    case GpuChoice::Metal: std::free(w.memory); break;
    case GpuChoice::Off: break;
  }
  w.memory = nullptr;
}

size_t HostGpuDevice::PackedPitch(A_long width, PF_PixelFormat format) { return WorldPitch(width, format); }

PF_Err HostGpuDevice::NewWorld(A_long width, A_long height, PF_PixelFormat format, PF_EffectWorld** out,
                               size_t rowbytes) {
  if (!out || width <= 0 || height <= 0 || choice_ == GpuChoice::Off) return PF_Err_BAD_CALLBACK_PARAM;
  *out = nullptr;
  HostOwnGpuCalls own;
  auto w = std::make_unique<World>();
  // The caller's row size can only widen the row. 100 pixels of an 8-bit format need 400 bytes:
  // rowbytes 512 gives 512, while 0 or 256 gives 400. At 512 and 50 rows the world takes 25600
  // bytes.
  const size_t pitch = std::max(WorldPitch(width, format), rowbytes);
  w->bytes = pitch * size_t(height);
  switch (choice_) {
    case GpuChoice::OpenCL: {
      cl_int status = CL_SUCCESS;
      std::vector<unsigned char> zeros(w->bytes);
      // CL_MEM_COPY_HOST_PTR copies the zeros during the call, so the vector may go away right
      // after it.
      w->memory = clCreateBuffer(static_cast<cl_context>(info_.contextPV), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                 w->bytes, zeros.data(), &status);
      if (status != CL_SUCCESS) w->memory = nullptr;
      break;
    }
    case GpuChoice::Cuda: {
      if (cudaMalloc(&w->memory, w->bytes) != cudaSuccess) {
        w->memory = nullptr;
        break;
      }
      std::vector<unsigned char> zeros(w->bytes);
      // On failure FreeMemory also nulls the pointer, which leads to the out-of-memory return
      // below.
      if (cudaMemcpy(w->memory, zeros.data(), w->bytes, cudaMemcpyHostToDevice) != cudaSuccess) FreeMemory(*w);
      break;
    }
    case GpuChoice::D3D12: {
      d3d12::ResourceDesc desc;
      // The world is a linear buffer, so the width of the resource is its size in bytes, not in
      // pixels.
      desc.width = w->bytes;
      desc.layout = d3d12::TextureLayout::RowMajor;
      desc.flags = d3d12::kResourceFlagAllowUnorderedAccess;
      d3d12::Resource* resource = nullptr;
      if (!d3d12::Failed(static_cast<d3d12::Device*>(info_.devicePV)
                             ->CreateCommittedResource(d3d12::HeapType::Default, desc, d3d12::kStateCommon, &resource)))
        w->memory = resource;
      break;
    }
    case GpuChoice::Metal:
      w->memory = std::calloc(w->bytes, 1);
      break;
    case GpuChoice::Off:
      break;
  }
  // The one failure exit for all back ends: a case signals failure by leaving the memory null. The
  // output pointer was nulled at the start, so the caller then gets no world.
  if (!w->memory) return PF_Err_OUT_OF_MEMORY;
  w->world.width = width;
  w->world.height = height;
  w->world.rowbytes = A_long(pitch);
  w->world.pix_aspect_ratio = PF_RationalScale{1, 1};
  w->info.tag = format;
  // Points into the same heap object as the world. Moving the unique_ptr into the map does not
  // move that object, so this pointer and the one handed out stay good until the world is disposed
  // of.
  w->world.host_private = &w->info;
  // Taken before the move below, which leaves w empty.
  PF_EffectWorld* world = &w->world;
  // Only the map needs the lock; the slow allocation and zero fill are done without it.
  std::lock_guard<std::mutex> lock(mutex_);
  worlds_[world] = std::move(w);
  *out = world;
  return PF_Err_NONE;
}

PF_Err HostGpuDevice::DisposeWorld(PF_EffectWorld* world) {
  std::unique_ptr<World> w;
  {
    // The entry leaves the map under the lock and its memory is freed after it. A second dispose
    // of the same pointer finds no entry and returns the error instead of freeing twice.
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = worlds_.find(world);
    if (it == worlds_.end()) return PF_Err_BAD_CALLBACK_PARAM;
    w = std::move(it->second);
    worlds_.erase(it);
  }
  HostOwnGpuCalls own;
  FreeMemory(*w);
  return PF_Err_NONE;
}

// What comes back depends on the back end: a cl_mem, a CUDA device pointer, a Direct3D 12 resource
// or plain memory. It is lent, not given, and ends with the world.
PF_Err HostGpuDevice::WorldData(const PF_EffectWorld* world, void** data) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = worlds_.find(world);
  if (it == worlds_.end() || !data) return PF_Err_BAD_CALLBACK_PARAM;
  *data = it->second->memory;
  return PF_Err_NONE;
}

namespace {

// A buffer of `bytes` on `heap` for the host's own copies (upload: generic read;
// read-back: copy destination).
d3d12::Ref<d3d12::Resource> HostStagingBuffer(d3d12::Device* device, d3d12::HeapType heap, uint64_t bytes) {
  d3d12::ResourceDesc desc;
  desc.width = bytes;
  desc.layout = d3d12::TextureLayout::RowMajor;
  const uint32_t state = heap == d3d12::HeapType::Upload ? d3d12::kStateGenericRead : d3d12::kStateCopyDest;
  d3d12::Ref<d3d12::Resource> r;
  // An empty Ref stands for failure; both callers test for it before mapping.
  if (d3d12::Failed(device->CreateCommittedResource(heap, desc, state, r.put()))) return {};
  return r;
}

// One buffer copy recorded, executed on the queue (the stand-in's work is done
// when the execution returns).
bool HostBufferCopy(d3d12::Device* device, d3d12::CommandQueue* queue, d3d12::Resource* dst, d3d12::Resource* src,
                    uint64_t bytes) {
  d3d12::Ref<d3d12::CommandAllocator> allocator;
  d3d12::Ref<d3d12::CommandList> list;
  if (d3d12::Failed(device->CreateCommandAllocator(d3d12::CommandListType::Direct, allocator.put())) ||
      d3d12::Failed(device->CreateCommandList(d3d12::CommandListType::Direct, allocator.get(), nullptr, list.put())))
    return false;
  list->CopyBufferRegion(dst, 0, src, 0, bytes);
  // Direct3D 12 executes only closed lists, so recording has to end here. The allocator and list
  // are released on return, which is possible because the copy is finished by then.
  if (d3d12::Failed(list->Close())) return false;
  d3d12::CommandList* lists[] = {list.get()};
  return !d3d12::Failed(queue->ExecuteCommandLists(1, lists));
}

PF_Err D3D12HostUpload(const PF_GPUDeviceInfo& info, void* memory, const std::vector<uint8_t>& bytes) {
  auto* device = static_cast<d3d12::Device*>(info.devicePV);
  d3d12::Ref<d3d12::Resource> staging = HostStagingBuffer(device, d3d12::HeapType::Upload, bytes.size());
  void* mapped = nullptr;
  // The CPU fills the upload buffer first and the queue then copies it into the world, whose
  // default-heap memory is not mapped.
  if (!staging || d3d12::Failed(staging->Map(&mapped))) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  std::memcpy(mapped, bytes.data(), bytes.size());
  staging->Unmap();
  return HostBufferCopy(device, static_cast<d3d12::CommandQueue*>(info.command_queuePV),
                        static_cast<d3d12::Resource*>(memory), staging.get(), bytes.size())
             ? PF_Err_NONE
             : PF_Err_INTERNAL_STRUCT_DAMAGED;
}

PF_Err D3D12HostDownload(const PF_GPUDeviceInfo& info, void* memory, std::vector<uint8_t>& bytes) {
  auto* device = static_cast<d3d12::Device*>(info.devicePV);
  d3d12::Ref<d3d12::Resource> staging = HostStagingBuffer(device, d3d12::HeapType::ReadBack, bytes.size());
  void* mapped = nullptr;
  // The order matters: the queue must have copied the world into the read-back buffer before that
  // buffer is mapped and read.
  if (!staging ||
      !HostBufferCopy(device, static_cast<d3d12::CommandQueue*>(info.command_queuePV), staging.get(),
                      static_cast<d3d12::Resource*>(memory), bytes.size()) ||
      d3d12::Failed(staging->Map(&mapped)))
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  std::memcpy(bytes.data(), mapped, bytes.size());
  staging->Unmap();
  return PF_Err_NONE;
}

}  // namespace

PF_Err HostGpuDevice::Upload(const PF_EffectWorld* world, const std::vector<uint8_t>& bytes) {
  void* memory = nullptr;
  size_t size = 0;
  // Both lookups take the mutex themselves, and it is not recursive, so this must not be called
  // with the lock held. A nonzero PF_Err counts as true here.
  if (WorldData(world, &memory) || WorldSize(world, &size)) return PF_Err_BAD_CALLBACK_PARAM;
  // The bytes must cover the whole world, row padding included: pitch times height, not width
  // times pixel size.
  if (bytes.size() != size) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  HostOwnGpuCalls own;
  switch (choice_) {
    case GpuChoice::OpenCL:
      // CL_TRUE makes the write blocking, so the caller may change or free its bytes on return.
      return clEnqueueWriteBuffer(static_cast<cl_command_queue>(info_.command_queuePV), static_cast<cl_mem>(memory),
                                  CL_TRUE, 0, size, bytes.data(), 0, nullptr, nullptr) == CL_SUCCESS
                 ? PF_Err_NONE
                 : PF_Err_INTERNAL_STRUCT_DAMAGED;
    case GpuChoice::Cuda:
      return cudaMemcpy(memory, bytes.data(), size, cudaMemcpyHostToDevice) == cudaSuccess
                 ? PF_Err_NONE
                 : PF_Err_INTERNAL_STRUCT_DAMAGED;
    case GpuChoice::D3D12:
      return D3D12HostUpload(info_, memory, bytes);
    case GpuChoice::Metal:
      std::memcpy(memory, bytes.data(), size);
      return PF_Err_NONE;
    default:
      return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

PF_Err HostGpuDevice::Download(const PF_EffectWorld* world, std::vector<uint8_t>& bytes) const {
  void* memory = nullptr;
  size_t size = 0;
  if (WorldData(world, &memory) || WorldSize(world, &size)) return PF_Err_BAD_CALLBACK_PARAM;
  // Sized before the copy because each back end writes straight into this storage, and the
  // Direct3D 12 path takes the length from it.
  bytes.assign(size, 0);
  HostOwnGpuCalls own;
  switch (choice_) {
    case GpuChoice::OpenCL:
      // Blocking, and on the same in-order queue that the info offers, so work queued there
      // earlier is finished before the read.
      return clEnqueueReadBuffer(static_cast<cl_command_queue>(info_.command_queuePV), static_cast<cl_mem>(memory),
                                 CL_TRUE, 0, size, bytes.data(), 0, nullptr, nullptr) == CL_SUCCESS
                 ? PF_Err_NONE
                 : PF_Err_INTERNAL_STRUCT_DAMAGED;
    case GpuChoice::Cuda:
      return cudaMemcpy(bytes.data(), memory, size, cudaMemcpyDeviceToHost) == cudaSuccess
                 ? PF_Err_NONE
                 : PF_Err_INTERNAL_STRUCT_DAMAGED;
    case GpuChoice::D3D12:
      return D3D12HostDownload(info_, memory, bytes);
    case GpuChoice::Metal:
      std::memcpy(bytes.data(), memory, size);
      return PF_Err_NONE;
    default:
      return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
}

PF_Err HostGpuDevice::WorldSize(const PF_EffectWorld* world, size_t* bytes) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = worlds_.find(world);
  if (it == worlds_.end() || !bytes) return PF_Err_BAD_CALLBACK_PARAM;
  *bytes = it->second->bytes;
  return PF_Err_NONE;
}

int HostGpuDevice::live_worlds() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return int(worlds_.size());
}

std::vector<std::string> HostGpuDevice::Leaks() const {
  std::vector<std::string> leaks;
  // Reports any difference, so a reference released once too often shows up as well as one that
  // was kept.
  const auto references = [&](const char* what, unsigned start, unsigned now) {
    if (now != start)
      leaks.push_back(std::string(what) + " holds " + std::to_string(now) + " reference(s), " +
                      std::to_string(start) + " at the start");
  };
  const int worlds = live_worlds();
  switch (choice_) {
    case GpuChoice::OpenCL:
      for (std::string& l : OpenCLLayerState().leaks) leaks.push_back(std::move(l));
      // The queue first: its retired commands also give back their hold on the context.
      references("the OpenCL command queue", start_queue_refs_,
                 SettledOpenCLQueueRefs(info_.command_queuePV, start_queue_refs_));
      references("the OpenCL context", start_context_refs_,
                 SettledOpenCLContextRefs(info_.contextPV, start_context_refs_));
      break;
    case GpuChoice::Cuda: {
      // Each live world holds one allocation and is reported on its own below, so it is taken off
      // here. With 0 at the start, 3 allocations and 2 worlds leave 1 that was not freed.
      const size_t allocations = CudaLiveAllocations() - size_t(worlds);
      if (allocations != start_cuda_allocations_)
        leaks.push_back(std::to_string(allocations - start_cuda_allocations_) + " CUDA allocation(s) not freed");
      if (CudaLiveStreams() != start_cuda_streams_)
        leaks.push_back(std::to_string(CudaLiveStreams() - start_cuda_streams_) + " CUDA stream(s) not destroyed");
      break;
    }
    case GpuChoice::D3D12: {
      // The same correction as for CUDA: one resource for each live world.
      const long long objects = StandInD3D12LiveObjects() - worlds;
      if (objects != start_d3d12_objects_)
        leaks.push_back(std::to_string(objects - start_d3d12_objects_) + " Direct3D 12 object(s) not released");
      references("the Direct3D 12 device", start_context_refs_, D3D12Refs(info_.devicePV));
      references("the Direct3D 12 command queue", start_queue_refs_, D3D12Refs(info_.command_queuePV));
      break;
    }
    case GpuChoice::Metal:
    case GpuChoice::Off:
      break;
  }
  if (worlds > 0) leaks.push_back(std::to_string(worlds) + " GPU world(s) not disposed");
  return leaks;
}

}  // namespace kova::host
