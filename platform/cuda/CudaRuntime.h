// The CUDA runtime as the module calls it, for machines without an NVIDIA device:
// the runtime's own names, signatures and codes, so that the same callers build
// against this stand-in or against the real runtime (with nvcc, which brings its
// own declarations). Device memory is host memory kept in one registry per
// process; streams are handles whose work runs at once; launches run the
// module's kernels on the CPU (CudaStandIn.h has the registration and the hooks).
// The library libkova_cudart.so holds it, shared by the module and kova-host.
#pragma once
#include <cstddef>

#define KOVA_CUDART_API __attribute__((visibility("default")))

// The runtime's error codes that the stand-in gives.
enum cudaError {
  cudaSuccess = 0,
  cudaErrorInvalidValue = 1,
  cudaErrorMemoryAllocation = 2,
  cudaErrorInvalidConfiguration = 9,
  cudaErrorInvalidPitchValue = 12,
  cudaErrorInvalidDevicePointer = 17,
  cudaErrorInvalidMemcpyDirection = 21,
  cudaErrorInvalidDeviceFunction = 98,
  cudaErrorNoDevice = 100,
  cudaErrorInvalidDevice = 101,
  cudaErrorInvalidResourceHandle = 400,
  cudaErrorIllegalAddress = 700,
  cudaErrorLaunchFailure = 719,
};
typedef enum cudaError cudaError_t;

enum cudaMemcpyKind {
  cudaMemcpyHostToHost = 0,
  cudaMemcpyHostToDevice = 1,
  cudaMemcpyDeviceToHost = 2,
  cudaMemcpyDeviceToDevice = 3,
  cudaMemcpyDefault = 4,
};

// A stream: an opaque handle; null is the default stream.
typedef struct CUstream_st* cudaStream_t;

// Grid and block sizes.
struct dim3 {
  unsigned int x, y, z;
  constexpr dim3(unsigned int vx = 1, unsigned int vy = 1, unsigned int vz = 1) : x(vx), y(vy), z(vz) {}
};

extern "C" {
KOVA_CUDART_API cudaError_t cudaMalloc(void** devPtr, size_t size);
KOVA_CUDART_API cudaError_t cudaFree(void* devPtr);
KOVA_CUDART_API cudaError_t cudaMemcpy(void* dst, const void* src, size_t count, enum cudaMemcpyKind kind);
KOVA_CUDART_API cudaError_t cudaMemcpyAsync(void* dst, const void* src, size_t count, enum cudaMemcpyKind kind,
                                            cudaStream_t stream);
KOVA_CUDART_API cudaError_t cudaMemcpy2DAsync(void* dst, size_t dpitch, const void* src, size_t spitch, size_t width,
                                              size_t height, enum cudaMemcpyKind kind, cudaStream_t stream);
KOVA_CUDART_API cudaError_t cudaStreamCreate(cudaStream_t* pStream);
KOVA_CUDART_API cudaError_t cudaStreamDestroy(cudaStream_t stream);
KOVA_CUDART_API cudaError_t cudaStreamSynchronize(cudaStream_t stream);
KOVA_CUDART_API cudaError_t cudaGetDeviceCount(int* count);
KOVA_CUDART_API cudaError_t cudaSetDevice(int device);
KOVA_CUDART_API cudaError_t cudaDeviceSynchronize(void);
KOVA_CUDART_API cudaError_t cudaGetLastError(void);
KOVA_CUDART_API cudaError_t cudaLaunchKernel(const void* func, dim3 gridDim, dim3 blockDim, void** args,
                                             size_t sharedMem, cudaStream_t stream);
}
