// What the CUDA runtime stand-in offers beyond the runtime's calls: the
// registration of a module's kernels (done by the module when it loads), and
// hooks for tests and for kova-host (failing calls, refused launches, failing
// kernel runs, no device, the launch record, the thread count, what is alive).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cuda/CudaRuntime.h"

namespace kova {

// One argument in a kernel's parameter bank: its offset and size, and whether it
// is an address (checked against device memory at each launch).
struct CudaBankArgument {
  uint32_t offset;
  uint32_t bytes;
  bool pointer;
};

// Runs kernel `name` from its packed bank on the group rows firstRow .. endRow - 1
// of a gridX x gridY grid of 16 x 16 groups; false when it cannot.
using CudaKernelRunner = bool (*)(std::string_view name, const void* bank, size_t bytes, uint32_t gridX,
                                  uint32_t gridY, uint32_t firstRow, uint32_t endRow);

// ---- registration (the module at load time, and undone when it unloads)

// Accepts a module's image (a fatbinary; empty where none was built) and keeps a
// copy; the handle names the image's kernels below.
KOVA_CUDART_API int CudaRegisterImage(std::span<const uint8_t> image);
// Kernel `name` of the image, launched through the host-side address `function`:
// its bank of `bankBytes` bytes holds `arguments`; `run` runs it.
KOVA_CUDART_API void CudaRegisterKernel(int image, const void* function, std::string_view name, uint32_t bankBytes,
                                        std::span<const CudaBankArgument> arguments, CudaKernelRunner run);
// Forgets the image and its kernels.
KOVA_CUDART_API void CudaUnregisterImage(int image);

// ---- what is registered and alive

struct CudaRegisteredImage {
  std::vector<uint8_t> image;
  std::vector<std::string> kernels;  // in the order of registration
};
KOVA_CUDART_API std::vector<CudaRegisteredImage> CudaRegisteredImages();
KOVA_CUDART_API size_t CudaLiveAllocations();
KOVA_CUDART_API size_t CudaLiveStreams();

// ---- hooks

// The runtime calls that the hooks can fail.
enum class CudaCall {
  Malloc,
  Free,
  Memcpy,
  MemcpyAsync,
  Memcpy2DAsync,
  StreamCreate,
  StreamDestroy,
  StreamSynchronize,
  GetDeviceCount,
  SetDevice,
  DeviceSynchronize,
  LaunchKernel,
  Count
};
// The nth call of `call` from now (1: the next) returns `code` and does nothing.
KOVA_CUDART_API void CudaFailCall(CudaCall call, int nth, cudaError_t code);
// Every call of `call` from now returns `code` and does nothing.
KOVA_CUDART_API void CudaFailEveryCall(CudaCall call, cudaError_t code);
// Calls made on this thread while `own` is set are a host's own (its uploads,
// read-backs and frames): the failing-call hooks neither count nor fail them.
KOVA_CUDART_API void CudaSetHostCalls(bool own);
// Launches of kernel `name` are refused with cudaErrorInvalidConfiguration.
KOVA_CUDART_API void CudaRefuseLaunch(std::string_view name);
// Launches of kernel `name` are accepted but its run fails: nothing is written
// and `code` is pending on the stream until a synchronisation reports it.
KOVA_CUDART_API void CudaFailKernelRun(std::string_view name, cudaError_t code);
// Without a device every call but cudaGetLastError gives cudaErrorNoDevice. The
// stand-in starts without one, as this machine has none; a host that offers a
// CUDA device (kova-host --gpu cuda) and tests give it one.
KOVA_CUDART_API void CudaSetNoDevice(bool noDevice);
// Threads that run a launch's groups; 0: one per core this process may use.
KOVA_CUDART_API void CudaSetThreads(unsigned threads);
// Starts (true) or stops recording launches and synchronisations.
KOVA_CUDART_API void CudaRecordLaunches(bool on);
// Drops every hook and the record, stops recording, clears the pending errors,
// gives the stand-in a device and goes back to all cores; memory, streams and
// last errors stay.
KOVA_CUDART_API void CudaResetHooks();

// One recorded launch or synchronisation.
struct CudaEvent {
  enum class Kind { Launch, StreamSynchronize, DeviceSynchronize } kind;
  cudaError_t result;  // what the call returned
  cudaStream_t stream;
  // Launches only:
  std::string kernel;
  dim3 grid, block;
  std::vector<uint8_t> bank;                // the packed arguments, the parameter block included
  std::vector<CudaBankArgument> arguments;  // where each lies in the bank

  // Argument i as a T (its size must be sizeof(T)).
  template <typename T>
  T Argument(size_t i) const {
    T value{};
    if (i < arguments.size() && arguments[i].bytes == sizeof(T))
      std::memcpy(&value, bank.data() + arguments[i].offset, sizeof(T));
    return value;
  }
};
KOVA_CUDART_API std::vector<CudaEvent> CudaRecordedEvents();

}  // namespace kova
