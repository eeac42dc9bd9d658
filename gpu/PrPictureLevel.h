// The editing host's picture-level (APL) measurement of a 32f source frame on
// OpenCL and Direct3D 12: the 16 x 12 sample grid of the device's collect
// program, into 768 bytes of the GPU Device suite, summed in double and divided
// by 192. The APL is written only when every step succeeded; the caller keeps
// its own value (the block's 0.25) otherwise.
#pragma once
#include <cstdint>

#include "gpu/OpenCLLaunch.h"
#include "platform/d3d12/D3D12.h"
#include "platform/premiere/PrGPUFilterSuites.h"

namespace kova {

// The mean of the 192 samples, summed in double.
float PrMeanOfAPLSamples(const float (&samples)[192]);

// With the device's OpenCL entry's collect kernel; `sourcePitch` in float4 pixels.
bool MeasureAPLOpenCL(const PrSDKGPUDeviceSuite* gpu, uint32_t deviceIndex, cl_command_queue queue, cl_mem source,
                      int sourcePitch, int width, int height, float& apl);

// With the device's Direct3D 12 entry's context and collect shader; the source
// view spans pitch x height x 16 bytes.
bool MeasureAPLDirectX(const PrSDKGPUDeviceSuite* gpu, uint32_t deviceIndex, d3d12::Device* device,
                       d3d12::CommandQueue* queue, d3d12::Resource* source, int sourcePitch, int width, int height,
                       float& apl);

}  // namespace kova
