// What the effect keeps per GPU device of the effect host, from device set-up
// to set-down, in a host handle: the framework and index, and the programs the
// GPU smart render runs (the OpenCL program and its kernels, or the Direct3D 12
// context with its four compute shaders). CUDA needs nothing more: its kernels
// are registered when the module loads.
#pragma once
#include <cstdint>
#include <memory>

#include "gpu/OpenCLProgram.h"
#include "platform/ae/EffectAPI.h"
#include "platform/d3d12/D3D12.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova {

struct KOVAGPUDeviceData {
  int32_t framework = PF_GPU_Framework_NONE;  // PF_GPU_Framework
  uint32_t deviceIndex = 0;
  cl_program clProgram = nullptr;
  cl_kernel clCopyKernel = nullptr;  // the float copy of the CPU fallback: the blend-copy kernel itself
  cl_kernel clRenderKernel = nullptr;
  cl_kernel clBloomKernel = nullptr;
  cl_kernel clBlendCopyKernel = nullptr;
  cl_kernel clBlendAccKernel = nullptr;  // created, never launched
  cl_kernel clAPLKernel = nullptr;
  d3d12::Ref<d3d12::Device> dxDevice;  // one reference each
  d3d12::Ref<d3d12::CommandQueue> dxQueue;
  std::shared_ptr<DXContext> dxContext;
  std::shared_ptr<ShaderObject> dxCopyShader;
  std::shared_ptr<ShaderObject> dxRenderShader;
  std::shared_ptr<ShaderObject> dxBloomShader;
  std::shared_ptr<ShaderObject> dxAPLShader;
};

// The record of a GPU data handle (null for none). The handle points at the
// record's master pointer, as every host handle does.
inline KOVAGPUDeviceData* GPUDeviceDataOf(const void* gpu_data) {
  return gpu_data ? *static_cast<KOVAGPUDeviceData* const*>(gpu_data) : nullptr;
}

}  // namespace kova
