/*
 * Launches the picture-level sample kernel on an OpenCL or Direct3D 12 queue and copies its floats
 * back to host memory, the steps chained with && so that the first failure skips the rest and
 * returns false.
 */
#include "gpu/APLCollect.h"

#include "gpu/D3D12Transfers.h"

namespace kova {

bool CollectAPLSamplesOpenCL(cl_command_queue queue, cl_kernel kernel, cl_mem source, cl_mem results, cl_int pitch,
                             cl_uint width, cl_uint height, float (&samples)[kAPLSampleCount]) {
  const cl_uint wide = kAPLSamplesWide, high = kAPLSamplesHigh;
  // CL_TRUE makes the read block, so samples is already filled when this returns true.
  return SetKernelArgs(kernel, source, results, pitch, width, height, wide, high) &&
         Enqueue2D(queue, kernel, kOpenCLGroupSide, kOpenCLGroupSide) &&
         clEnqueueReadBuffer(queue, results, CL_TRUE, 0, kAPLResultBytes, samples, 0, nullptr, nullptr) ==
             CL_SUCCESS;
}

bool CollectAPLSamplesD3D12(DXContext* context, const ShaderObject* shader, d3d12::Device* device,
                            d3d12::CommandQueue* queue, d3d12::Resource* source, uint64_t sourceBytes, uint32_t pitch,
                            uint32_t width, uint32_t height, d3d12::Resource* results,
                            float (&samples)[kAPLSampleCount]) {
  // Five 32-bit values in the order of the OpenCL arguments that follow the two buffers.
  const uint32_t constants[5] = {pitch, width, height, kAPLSamplesWide, kAPLSamplesHigh};
  DXShaderExecution run(context, shader, 3);
  return run.valid() && run.SetConstantBuffer(constants, sizeof constants) &&
         run.SetUnorderedAccessView(results, kAPLResultBytes) && run.SetShaderResourceView(source, sourceBytes) &&
         run.Dispatch(1, 1) && ReadBackD3D12Buffer(device, queue, results, samples, kAPLResultBytes);
}

}  // namespace kova
