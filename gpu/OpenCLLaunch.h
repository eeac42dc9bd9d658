// Setting a kernel's arguments in order and queueing it on 16 x 16 work-groups:
// the launches of both hosts' OpenCL roads.
#pragma once
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <cstddef>
#include <cstdint>

namespace kova {

inline constexpr size_t kOpenCLGroupSide = 16;

// n rounded up to a whole number of groups.
inline size_t RoundUpToGroup(uint32_t n) {
  return (size_t(n) + kOpenCLGroupSide - 1) / kOpenCLGroupSide * kOpenCLGroupSide;
}

// Sets the kernel's arguments in order; false at the first refusal.
template <typename... Args>
bool SetKernelArgs(cl_kernel kernel, const Args&... args) {
  cl_uint index = 0;
  bool ok = true;
  ((ok = ok && clSetKernelArg(kernel, index++, sizeof(Args), &args) == CL_SUCCESS), ...);
  return ok;
}

// Queues `kernel` over width x height items in groups of 16 x 16.
inline bool Enqueue2D(cl_command_queue queue, cl_kernel kernel, size_t width, size_t height) {
  const size_t global[2] = {width, height};
  const size_t local[2] = {kOpenCLGroupSide, kOpenCLGroupSide};
  return clEnqueueNDRangeKernel(queue, kernel, 2, nullptr, global, local, 0, nullptr, nullptr) == CL_SUCCESS;
}

}  // namespace kova
