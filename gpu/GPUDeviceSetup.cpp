// GPU device set-up and set-down of the effect host: the per-device record
// (KOVAGPUDeviceData in a host handle) with the OpenCL program and its kernels,
// or the Direct3D 12 context and its four compute shaders. The editing host's
// GPU filter builds its own programs; there set-up only logs.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "gpu/D3D12ShaderLoad.h"
#include "gpu/D3D12ShaderRecords.h"
#include "gpu/GPUDeviceData.h"
#include "gpu/StoredPrograms.h"
#include "platform/ae/EffectSuites.h"
#include "platform/ae/SuiteHandler.h"
#include "platform/os/TempFolder.h"
#include "shell/Handlers.h"

namespace kova {
namespace {

constexpr const char* kGPUSetupLogName = "KOVA_PrCmd_log.txt";

using HandleSuiteScope = ScopedSuite<PF_HandleSuite2>;

// Releases what is set and nulls each member, so it can run on a half-built record, on one of
// another framework, or twice in a row.
void ReleaseOpenCLObjects(KOVAGPUDeviceData& d) {
  auto release = [](cl_kernel& k) {
    if (k) clReleaseKernel(k);
    k = nullptr;
  };
  // The copy kernel is normally a second name for the blend-copy kernel and holds no reference of
  // its own. Releasing both would drop the same kernel twice.
  if (d.clCopyKernel != d.clBlendCopyKernel) release(d.clCopyKernel);
  d.clCopyKernel = nullptr;
  release(d.clAPLKernel);
  release(d.clBlendAccKernel);
  release(d.clBlendCopyKernel);
  release(d.clBloomKernel);
  release(d.clRenderKernel);
  if (d.clProgram) clReleaseProgram(d.clProgram);
  d.clProgram = nullptr;
}

// Goes in the reverse order of building: shaders, then the context, then the queue and device they
// were made on. Resetting an empty member does nothing, so this too can run on any record.
void ReleaseD3D12Objects(KOVAGPUDeviceData& d) {
  d.dxAPLShader.reset();
  d.dxBloomShader.reset();
  d.dxRenderShader.reset();
  d.dxCopyShader.reset();
  d.dxContext.reset();
  d.dxQueue.reset();
  d.dxDevice.reset();
}

// The program from the prefix line and the stored source, built for the
// device, and its five kernels in order. 512 when the program cannot be made,
// 514 when the build or a kernel fails (nothing is kept then).
PF_Err BuildOpenCLRecord(const PF_GPUDeviceInfo& info, KOVAGPUDeviceData& d) {
  const std::string_view source = StoredOpenCLSourceAE();
  const char* texts[] = {kOpenCLSourcePrefix.data(), source.data()};
  // Explicit lengths are passed because the texts are string views, which need not end in a zero
  // byte.
  const size_t lengths[] = {kOpenCLSourcePrefix.size(), source.size()};
  cl_int status = CL_SUCCESS;
  d.clProgram = clCreateProgramWithSource(static_cast<cl_context>(info.contextPV), 2, texts, lengths, &status);
  if (status != CL_SUCCESS || !d.clProgram) {
    d.clProgram = nullptr;
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  cl_device_id device = static_cast<cl_device_id>(info.devicePV);
  if (clBuildProgram(d.clProgram, 1, &device, kOpenCLBuildOptions, nullptr, nullptr) != CL_SUCCESS) {
    ReleaseOpenCLObjects(d);
    return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  }
  // Slot i receives the kernel named at index i, so the two lists must keep the same order; the
  // assertion below compares only their lengths.
  cl_kernel* slots[] = {&d.clRenderKernel, &d.clBloomKernel, &d.clBlendCopyKernel, &d.clBlendAccKernel,
                        &d.clAPLKernel};
  static_assert(std::size(slots) == std::size(kOpenCLKernelNames));
  for (size_t i = 0; i < std::size(slots); ++i) {
    *slots[i] = clCreateKernel(d.clProgram, kOpenCLKernelNames[i], &status);
    // The failed slot is nulled before the clean-up, which would otherwise try to release whatever
    // the call returned.
    if (status != CL_SUCCESS || !*slots[i]) {
      *slots[i] = nullptr;
      ReleaseOpenCLObjects(d);
      return PF_Err_UNRECOGNIZED_PARAM_TYPE;
    }
  }
  // This is a plain pointer copy without a retain, which ReleaseOpenCLObjects relies on.
  d.clCopyKernel = d.clBlendCopyKernel;
  return PF_Err_NONE;
}

// The context on the host's device and queue and the four shaders; 512 on any failure.
PF_Err BuildD3D12Record(const PF_GPUDeviceInfo& info, KOVAGPUDeviceData& d) {
  d.dxDevice = d3d12::Ref<d3d12::Device>::Share(static_cast<d3d12::Device*>(info.devicePV));
  d.dxQueue = d3d12::Ref<d3d12::CommandQueue>::Share(static_cast<d3d12::CommandQueue*>(info.command_queuePV));
  d.dxContext = std::make_shared<DXContext>();
  d.dxCopyShader = std::make_shared<ShaderObject>();
  d.dxRenderShader = std::make_shared<ShaderObject>();
  d.dxBloomShader = std::make_shared<ShaderObject>();
  d.dxAPLShader = std::make_shared<ShaderObject>();
  // The context must have its device and queue before it can create shaders. A failure from here
  // on leaves the members set, and the caller's discard releases them.
  if (!d.dxContext->Initialize(d.dxDevice.get(), d.dxQueue.get())) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  const std::string folder = ModuleFolder();
  // The order must be that of StoredD3D12ShadersAE, copy, render, bloom and APL, since shaders and
  // stored records are paired by index alone.
  ShaderObject* shaders[] = {d.dxCopyShader.get(), d.dxRenderShader.get(), d.dxBloomShader.get(),
                             d.dxAPLShader.get()};
  const auto stored = StoredD3D12ShadersAE();
  for (size_t i = 0; i < std::size(shaders); ++i)
    if (i >= stored.size() || !LoadD3D12Shader(*d.dxContext, stored[i], folder, *shaders[i]))
      return PF_Err_INTERNAL_STRUCT_DAMAGED;
  return PF_Err_NONE;
}

void LogSetupLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void LogSetupLine(const char* format, ...) {
  // A longer line is cut to 255 characters.
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  if (n > 0) AppendTempLog(kGPUSetupLogName, line);
}

}  // namespace

// Makes the per-device record inside a host handle, fills it for the framework and publishes the
// handle last, so a failed set-up leaves gpu_data unwritten. A failure before the record exists
// returns directly; after that, each one goes through discard.
PF_Err GPUDeviceSetup(PF_InData* in_data, PF_OutData* out_data, void* extra) {
  auto* setup = static_cast<PF_GPUDeviceSetupExtra*>(extra);
  if (!in_data || !setup || !setup->input || !setup->output) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  const int32_t framework = setup->input->what_gpu;
  const uint32_t index = setup->input->device_index;
  LogSetupLine("GPUDeviceSetup: appl_id=0x%08X what_gpu=%d device_index=%u\n", uint32_t(in_data->appl_id),
               int(framework), index);
  // In this host only the log line is wanted, and success is returned with no record made.
  if (IsPremiere(in_data)) return PF_Err_NONE;

  HandleSuiteScope handles(in_data->pica_basicP, kPFHandleSuite, kPFHandleSuiteVersion2);
  if (!handles.get()) return PF_Err_BAD_CALLBACK_PARAM;
  PF_Handle handle = handles.get()->host_new_handle(sizeof(KOVAGPUDeviceData));
  if (!handle) return PF_Err_OUT_OF_MEMORY;
  // The handle stays locked while the record is filled, because the code below works through a
  // direct pointer into its memory.
  void* memory = handles.get()->host_lock_handle(handle);
  if (!memory) {
    handles.get()->host_dispose_handle(handle);
    return PF_Err_OUT_OF_MEMORY;
  }
  std::memset(memory, 0, sizeof(KOVAGPUDeviceData));
  // The host supplies raw bytes, but the record has reference and shared-pointer members that need
  // a constructor. The price is that its destructor must be called by hand wherever the handle is
  // disposed of.
  auto* record = new (memory) KOVAGPUDeviceData;
  record->framework = framework;
  record->deviceIndex = index;
  // Undoes everything in order: GPU objects, the record's destructor, the lock, then the handle.
  // Both release functions are called whatever the framework, since members never set are null.
  auto discard = [&](PF_Err err) {
    ReleaseOpenCLObjects(*record);
    ReleaseD3D12Objects(*record);
    record->~KOVAGPUDeviceData();
    handles.get()->host_unlock_handle(handle);
    handles.get()->host_dispose_handle(handle);
    return err;
  };

  // Only these two need the host's device info and programs of their own; other frameworks keep
  // just the framework and index.
  const bool on_device = framework == PF_GPU_Framework_OPENCL || framework == PF_GPU_Framework_DIRECTX;
  if (on_device) {
    ScopedSuite<PF_GPUDeviceSuite1> gpu(in_data->pica_basicP, kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1);
    if (!gpu || !gpu->GetDeviceInfo) return discard(PF_Err_BAD_CALLBACK_PARAM);
    PF_GPUDeviceInfo info{};
    if (PF_Err err = gpu->GetDeviceInfo(in_data->effect_ref, index, &info)) return discard(err);
    const PF_Err err =
        framework == PF_GPU_Framework_OPENCL ? BuildOpenCLRecord(info, *record) : BuildD3D12Record(info, *record);
    // A failed OpenCL build may have released its objects already; discard then finds null members
    // and passes over them.
    if (err) return discard(err);
  }
  // A framework outside these three still gets a record, but not the flag for GPU rendering.
  if (out_data && (on_device || framework == PF_GPU_Framework_CUDA))
    out_data->out_flags2 |= PF_OutFlag2_SUPPORTS_GPU_RENDER_F32;
  handles.get()->host_unlock_handle(handle);
  LogSetupLine("GPUDeviceSetup END: framework=%d out_flags2=0x%08X gpu_data=%p err=%d\n", int(framework),
               out_data ? uint32_t(out_data->out_flags2) : 0u, static_cast<void*>(handle), 0);
  // The host receives the handle, not the record's address; GPUDeviceDataOf takes the extra step
  // through it.
  setup->output->gpu_data = handle;
  return PF_Err_NONE;
}

// Ends the record made by GPUDeviceSetup. A null gpu_data, as after a set-up that made no record,
// is accepted and returns success.
PF_Err GPUDeviceSetdown(PF_InData* in_data, PF_OutData*, void* extra) {
  auto* setdown = static_cast<PF_GPUDeviceSetdownExtra*>(extra);
  if (!setdown || !setdown->input) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  PF_Err result = PF_Err_NONE;
  if (void* gpu_data = setdown->input->gpu_data) {
    if (KOVAGPUDeviceData* record = GPUDeviceDataOf(gpu_data)) {
      // The stored framework tells which group of objects was filled.
      if (record->framework == PF_GPU_Framework_OPENCL) ReleaseOpenCLObjects(*record);
      if (record->framework == PF_GPU_Framework_DIRECTX) ReleaseD3D12Objects(*record);
      // Disposing of the handle only frees memory, so the destructor has to run first, while the
      // bytes still exist.
      record->~KOVAGPUDeviceData();
    }
    if (in_data) {
      HandleSuiteScope handles(in_data->pica_basicP, kPFHandleSuite, kPFHandleSuiteVersion2);
      if (handles.get()) handles.get()->host_dispose_handle(static_cast<PF_Handle>(gpu_data));
      else result = PF_Err_BAD_CALLBACK_PARAM;
    }
  }
  // Cleared even when the suite was not available, so a repeated call finds nothing to destroy a
  // second time.
  setdown->input->gpu_data = nullptr;
  return result;
}

}  // namespace kova
