// Device memory: host-heap blocks in the registry, and the copies between host
// and device memory in one and two dimensions. A call that fails copies nothing.
#include <cstdlib>
#include <cstring>

#include "platform/cuda/CudaState.h"

namespace kova::cudart {
namespace {

constexpr size_t kDeviceAlignment = 256;

// Which sides of a copy are device memory, or false for a direction that is not one.
bool CopySides(const State& s, cudaMemcpyKind kind, const void* dst, const void* src, bool* dstDevice,
               bool* srcDevice) {
  switch (kind) {
    case cudaMemcpyHostToHost: *dstDevice = false, *srcDevice = false; return true;
    case cudaMemcpyHostToDevice: *dstDevice = true, *srcDevice = false; return true;
    case cudaMemcpyDeviceToHost: *dstDevice = false, *srcDevice = true; return true;
    case cudaMemcpyDeviceToDevice: *dstDevice = true, *srcDevice = true; return true;
    case cudaMemcpyDefault:
      *dstDevice = IsDeviceRange(s, dst, 1), *srcDevice = IsDeviceRange(s, src, 1);
      return true;
  }
  return false;
}

// The bytes a pitched region of `height` rows of `width` bytes spans, or false
// when that does not fit in 64 bits.
bool PitchedSpan(size_t pitch, size_t width, size_t height, size_t* span) {
  if (height == 0 || width == 0) return *span = 0, true;
  if (height - 1 > (SIZE_MAX - width) / pitch) return false;
  *span = (height - 1) * pitch + width;
  return true;
}

// A copy of `height` rows of `width` bytes between pitched regions: every check
// first, then the rows (memmove: device-to-device copies may overlap).
cudaError_t Copy2D(State& s, void* dst, size_t dpitch, const void* src, size_t spitch, size_t width, size_t height,
                   cudaMemcpyKind kind) {
  bool dstDevice = false, srcDevice = false;
  if (!CopySides(s, kind, dst, src, &dstDevice, &srcDevice)) return cudaErrorInvalidMemcpyDirection;
  if (dpitch < width || spitch < width) return cudaErrorInvalidPitchValue;
  if (width == 0 || height == 0) return cudaSuccess;
  if (!dst || !src) return cudaErrorInvalidValue;
  size_t dstSpan = 0, srcSpan = 0;
  if (!PitchedSpan(dpitch, width, height, &dstSpan) || !PitchedSpan(spitch, width, height, &srcSpan))
    return cudaErrorInvalidValue;
  if ((dstDevice && !IsDeviceRange(s, dst, dstSpan)) || (srcDevice && !IsDeviceRange(s, src, srcSpan)))
    return cudaErrorInvalidValue;
  for (size_t row = 0; row < height; ++row)
    std::memmove(static_cast<unsigned char*>(dst) + row * dpitch, static_cast<const unsigned char*>(src) + row * spitch,
                 width);
  return cudaSuccess;
}

// An asynchronous copy: on a live stream, skipped (nothing copied, no error)
// while a kernel's error is pending there.
cudaError_t CopyOnStream(CudaCallScope& call, cudaStream_t stream, void* dst, size_t dpitch, const void* src,
                         size_t spitch, size_t width, size_t height, cudaMemcpyKind kind) {
  if (call.Hooked()) return call.Result(call.Hooked());
  State& s = call.state();
  const auto it = FindStream(s, stream);
  if (it == s.streams.end()) return call.Result(cudaErrorInvalidResourceHandle);
  if (it->second != cudaSuccess) return call.Result(cudaSuccess);
  return call.Result(Copy2D(s, dst, dpitch, src, spitch, width, height, kind));
}

}  // namespace
}  // namespace kova::cudart

using kova::CudaCall;
using kova::cudart::CudaCallScope;

extern "C" {

KOVA_CUDART_API cudaError_t cudaMalloc(void** devPtr, size_t size) {
  CudaCallScope call(CudaCall::Malloc);
  if (call.Hooked()) return call.Result(call.Hooked());
  if (!devPtr) return call.Result(cudaErrorInvalidValue);
  *devPtr = nullptr;
  if (size == 0) return call.Result(cudaSuccess);
  constexpr size_t a = kova::cudart::kDeviceAlignment;
  if (size > SIZE_MAX - a) return call.Result(cudaErrorMemoryAllocation);
  void* block = std::aligned_alloc(a, (size + a - 1) / a * a);
  if (!block) return call.Result(cudaErrorMemoryAllocation);
  call.state().allocations[reinterpret_cast<uintptr_t>(block)] = size;
  *devPtr = block;
  return call.Result(cudaSuccess);
}

// Frees only the start of a live allocation (null is nothing to free).
KOVA_CUDART_API cudaError_t cudaFree(void* devPtr) {
  CudaCallScope call(CudaCall::Free);
  if (call.Hooked()) return call.Result(call.Hooked());
  if (!devPtr) return call.Result(cudaSuccess);
  auto& allocations = call.state().allocations;
  const auto it = allocations.find(reinterpret_cast<uintptr_t>(devPtr));
  if (it == allocations.end()) return call.Result(cudaErrorInvalidValue);
  allocations.erase(it);
  std::free(devPtr);
  return call.Result(cudaSuccess);
}

// Blocking: reports (and clears) a kernel error pending on any stream, and then
// copies nothing.
KOVA_CUDART_API cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, enum cudaMemcpyKind kind) {
  CudaCallScope call(CudaCall::Memcpy);
  if (call.Hooked()) return call.Result(call.Hooked());
  const cudaError_t pending = kova::cudart::TakePending(call.state(), nullptr, true);
  if (pending != cudaSuccess) return call.Result(pending);
  return call.Result(kova::cudart::Copy2D(call.state(), dst, count, src, count, count, 1, kind));
}

KOVA_CUDART_API cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, enum cudaMemcpyKind kind,
                                            cudaStream_t stream) {
  CudaCallScope call(CudaCall::MemcpyAsync);
  return kova::cudart::CopyOnStream(call, stream, dst, count, src, count, count, 1, kind);
}

KOVA_CUDART_API cudaError_t cudaMemcpy2DAsync(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width,
                                              size_t height, enum cudaMemcpyKind kind, cudaStream_t stream) {
  CudaCallScope call(CudaCall::Memcpy2DAsync);
  return kova::cudart::CopyOnStream(call, stream, dst, dpitch, src, spitch, width, height, kind);
}

}  // extern "C"
