// A GPU frame of the editing host moved between the host's device memory and a
// host copy whose rows are `hostRowBytes` apart: `rowCopy` bytes of each of
// `height` rows move, the rest of every row (device or host) stays as it was.
// Each call waits until the copy is done; false when any call fails.
#pragma once
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <cstdint>

namespace kova {

// On `stream` (null: the default stream), then synchronised. A failure leaves
// the runtime's error state to the caller.
bool ReadFrameCUDA(void* stream, const void* device, uint64_t deviceRowBytes, void* host, uint64_t hostRowBytes,
                   uint64_t rowCopy, uint32_t height);
bool UploadFrameCUDA(void* stream, const void* host, uint64_t hostRowBytes, void* device, uint64_t deviceRowBytes,
                     uint64_t rowCopy, uint32_t height);

// Blocking rectangular reads and writes on `queue`, then the queue finished.
bool ReadFrameOpenCL(cl_command_queue queue, cl_mem device, uint64_t deviceRowBytes, void* host,
                     uint64_t hostRowBytes, uint64_t rowCopy, uint32_t height);
bool UploadFrameOpenCL(cl_command_queue queue, const void* host, uint64_t hostRowBytes, cl_mem device,
                       uint64_t deviceRowBytes, uint64_t rowCopy, uint32_t height);

}  // namespace kova
