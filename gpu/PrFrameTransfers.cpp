/*
 * Moves frames as pitched rectangles, so device and host rows may have different strides. The CUDA
 * pair shares one helper and differs only in direction and argument order; the OpenCL pair
 * describes the same rectangle to the blocking read and write calls. Each function returns true
 * only after both the copy and the wait on its queue or stream have succeeded.
 */
#include "gpu/PrFrameTransfers.h"

#include "platform/cuda/CudaRuntime.h"

namespace kova {
namespace {

// The copy is only queued, so the host buffer must stay alive until the synchronise returns. That
// wait can also report an error from work queued earlier on the stream. If queuing fails, it is
// skipped.
bool CopyFrameCUDA(void* stream, void* to, uint64_t toRowBytes, const void* from, uint64_t fromRowBytes,
                   uint64_t rowCopy, uint32_t height, cudaMemcpyKind kind) {
  const auto s = static_cast<cudaStream_t>(stream);
  return cudaMemcpy2DAsync(to, size_t(toRowBytes), from, size_t(fromRowBytes), size_t(rowCopy), height, kind, s) ==
             cudaSuccess &&
         cudaStreamSynchronize(s) == cudaSuccess;
}

}  // namespace

bool ReadFrameCUDA(void* stream, const void* device, uint64_t deviceRowBytes, void* host, uint64_t hostRowBytes,
                   uint64_t rowCopy, uint32_t height) {
  return CopyFrameCUDA(stream, host, hostRowBytes, device, deviceRowBytes, rowCopy, height, cudaMemcpyDeviceToHost);
}

bool UploadFrameCUDA(void* stream, const void* host, uint64_t hostRowBytes, void* device, uint64_t deviceRowBytes,
                     uint64_t rowCopy, uint32_t height) {
  return CopyFrameCUDA(stream, device, deviceRowBytes, host, hostRowBytes, rowCopy, height, cudaMemcpyHostToDevice);
}

bool ReadFrameOpenCL(cl_command_queue queue, cl_mem device, uint64_t deviceRowBytes, void* host,
                     uint64_t hostRowBytes, uint64_t rowCopy, uint32_t height) {
  const size_t origin[3] = {0, 0, 0};
  // OpenCL counts the first extent in bytes and the second in rows: 1080 rows of 1920 halves are
  // {15360, 1080, 1}. The slice pitches of 0 below let the runtime derive them.
  const size_t region[3] = {size_t(rowCopy), height, 1};
  return clEnqueueReadBufferRect(queue, device, CL_TRUE, origin, origin, region, size_t(deviceRowBytes), 0,
                                 size_t(hostRowBytes), 0, host, 0, nullptr, nullptr) == CL_SUCCESS &&
         clFinish(queue) == CL_SUCCESS;
}

bool UploadFrameOpenCL(cl_command_queue queue, const void* host, uint64_t hostRowBytes, cl_mem device,
                       uint64_t deviceRowBytes, uint64_t rowCopy, uint32_t height) {
  const size_t origin[3] = {0, 0, 0};
  const size_t region[3] = {size_t(rowCopy), height, 1};
  // Device layout comes before host layout here too, although the data flows the other way.
  return clEnqueueWriteBufferRect(queue, device, CL_TRUE, origin, origin, region, size_t(deviceRowBytes), 0,
                                  size_t(hostRowBytes), 0, host, 0, nullptr, nullptr) == CL_SUCCESS &&
         clFinish(queue) == CL_SUCCESS;
}

}  // namespace kova
