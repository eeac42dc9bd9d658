// The picture-level (APL) sample grid of a source frame: the collect kernel on
// one 16 x 16 group samples 16 x 12 points of the frame (float4 pixels, pitch in
// pixels) into 192 floats, which come back to the host. Both hosts' OpenCL and
// Direct3D 12 roads run it; each averages the samples by its own rule.
#pragma once
#include <cstddef>
#include <cstdint>

#include "gpu/OpenCLLaunch.h"
#include "platform/d3d12/D3D12.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova {

inline constexpr uint32_t kAPLSamplesWide = 16, kAPLSamplesHigh = 12;
inline constexpr size_t kAPLSampleCount = kAPLSamplesWide * kAPLSamplesHigh;
inline constexpr size_t kAPLResultBytes = kAPLSampleCount * sizeof(float);

// The kernel over `source` into `results` (at least 768 bytes), then a blocking
// read into `samples`; false at the first failing call.
bool CollectAPLSamplesOpenCL(cl_command_queue queue, cl_kernel kernel, cl_mem source, cl_mem results, cl_int pitch,
                             cl_uint width, cl_uint height, float (&samples)[kAPLSampleCount]);

// The shader over `source` (a view of `sourceBytes`) into `results` (a view of
// 768 bytes), one group, waited for; then `results` read back into `samples`.
bool CollectAPLSamplesD3D12(DXContext* context, const ShaderObject* shader, d3d12::Device* device,
                            d3d12::CommandQueue* queue, d3d12::Resource* source, uint64_t sourceBytes, uint32_t pitch,
                            uint32_t width, uint32_t height, d3d12::Resource* results,
                            float (&samples)[kAPLSampleCount]);

}  // namespace kova
