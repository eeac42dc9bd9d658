// The editing host's per-device GPU programs: two process-wide tables indexed by
// the host's device index, one for OpenCL devices and one for Direct3D 12
// devices. An entry is built by the first instance on its device and shared by
// every later one. One lock guards growth and writes; renders copy an entry's
// handles under it.
#pragma once
#ifndef CL_TARGET_OPENCL_VERSION
#define CL_TARGET_OPENCL_VERSION 120
#endif
#include <CL/cl.h>

#include <cstdint>
#include <memory>

#include "platform/d3d12/DirectXHelper.h"
#include "platform/premiere/PrGPUFilterAPI.h"

namespace kova {

// The program and its three kernels; complete when all four are present.
struct KOVAPrOpenCLDevice {
  cl_program program = nullptr;
  cl_kernel renderKernel = nullptr;
  cl_kernel bloomCompositeKernel = nullptr;
  cl_kernel aplCollectKernel = nullptr;
  bool complete() const { return program && renderKernel && bloomCompositeKernel && aplCollectKernel; }
};

struct KOVAPrDirectXDevice {
  std::shared_ptr<DXContext> context;
  std::shared_ptr<ShaderObject> renderShader;
  std::shared_ptr<ShaderObject> bloomCompositeShader;
  std::shared_ptr<ShaderObject> aplCollectShader;
  bool complete() const { return context && renderShader && bloomCompositeShader && aplCollectShader; }
};

// Device indices served by the tables: 0 to 63.
inline constexpr uint32_t kPrMaxDeviceIndex = 63;

// Builds the entry of `deviceIndex` unless it is complete: 0, or 0x80000000.
prSuiteError InitOpenCLProgram(uint32_t deviceIndex, cl_context context, cl_device_id device,
                               cl_command_queue queue);
prSuiteError InitDirectXPipelines(uint32_t deviceIndex, d3d12::Device* device, d3d12::CommandQueue* queue);

// A copy of the entry (the OpenCL handles retained: the copy releases them
// through ReleasePrOpenCLCopy); an empty entry beyond the table.
KOVAPrOpenCLDevice CopyPrOpenCLDevice(uint32_t deviceIndex);
void ReleasePrOpenCLCopy(KOVAPrOpenCLDevice& copy);
KOVAPrDirectXDevice CopyPrDirectXDevice(uint32_t deviceIndex);

// The OpenCL native road can run on `deviceIndex`: its entry lies within the
// table and has the render, bloom-composite and APL-collect kernels.
bool PrOpenCLDeviceUsable(uint32_t deviceIndex);

// Entries of the tables (for tests and diagnostics).
size_t PrOpenCLDeviceCount();
size_t PrDirectXDeviceCount();

// Releases every entry of both tables and empties them; a later Initialize builds again.
void ReleasePrGPUDevices();

}  // namespace kova
