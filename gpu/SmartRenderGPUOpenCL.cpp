// The OpenCL road of the GPU smart render: the APL of the source on one 16 x 16
// work-group, the feedback on a private copy of the block, the render pass into
// a temporary float frame and the bloom-composite pass into the output, each with
// global sizes rounded up to multiples of 16 and local size 16 x 16.
#include "gpu/APLCollect.h"
#include "gpu/BlockDerivations.h"
#include "gpu/RenderPassesOpenCL.h"
#include "gpu/SmartRenderGPUFrame.h"

namespace kova {
namespace {

// The APL into the copy (with its feedback); the copy stays as built on failure.
void MeasureAPLOpenCL(GPUSmartFrame& f, cl_command_queue queue, cl_mem source, KOVAGPUParams& copy) {
  cl_int status = CL_SUCCESS;
  float samples[kAPLSampleCount] = {};
  cl_mem buffer = clCreateBuffer(static_cast<cl_context>(f.device.contextPV), CL_MEM_READ_WRITE, sizeof samples,
                                 nullptr, &status);
  if (status != CL_SUCCESS || !buffer) return;
  const bool ok = CollectAPLSamplesOpenCL(queue, f.record->clAPLKernel, source, buffer, cl_int(f.src.pitch / 16),
                                          cl_uint(f.src.width), cl_uint(f.src.height), samples);
  clReleaseMemObject(buffer);
  if (!ok) return;
  copy.apl = MeanOfAPLSamples(samples);
  ApplyAPLFeedback(&copy);
}

}  // namespace

PF_Err SmartRenderGPUOpenCL(GPUSmartFrame& f) {
  if (!f.src.isFloat || !f.dst.isFloat) return SmartRenderGPUFallback(f);
  const KOVAGPUDeviceData* d = f.record;
  if (!d || !d->clRenderKernel || !d->clBloomKernel || !d->clBlendCopyKernel || !d->clBlendAccKernel ||
      !d->clAPLKernel || !f.block) {
    f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
    return SmartRenderGPUFallback(f);
  }
  if (f.block->hasRefLayer > 0.5f) f.CheckoutReflection();
  PF_EffectWorld* temp = nullptr;
  if (PF_Err err = f.NewFloatWorld(f.src, &temp)) {
    f.status = err;
  } else if (!temp) {
    f.status = PF_Err_OUT_OF_MEMORY;
  }
  void* temp_memory = f.status ? nullptr : f.MemoryOf(temp);
  if (!f.status && !temp_memory) f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (f.status) {
    f.DisposeWorld(temp);
    f.CheckinReflection();
    return SmartRenderGPUFallback(f);
  }

  cl_command_queue queue = static_cast<cl_command_queue>(f.device.command_queuePV);
  cl_mem source = static_cast<cl_mem>(f.src.memory);
  cl_mem output = static_cast<cl_mem>(f.dst.memory);
  cl_mem tmp = static_cast<cl_mem>(temp_memory);
  KOVAGPUParams copy = *f.block;
  const GPUReflection ref = UsableReflection(f);
  if (!ref.memory) copy.hasRefLayer = 0.0f;
  cl_mem reflection = ref.memory ? static_cast<cl_mem>(ref.memory) : source;
  MeasureAPLOpenCL(f, queue, source, copy);

  OpenCLRenderPasses passes;
  passes.render = d->clRenderKernel;
  passes.bloom = d->clBloomKernel;
  passes.source = source;
  passes.temporary = tmp;
  passes.reference = reflection;
  passes.destination = output;
  passes.sourcePitch = cl_int(f.src.pitch / 16);
  passes.temporaryPitch = cl_int(temp->rowbytes / 16);
  passes.destinationPitch = cl_int(f.dst.pitch / 16);
  passes.width = cl_uint(f.src.width);
  passes.height = cl_uint(f.src.height);
  passes.referencePitch = ref.pitch;
  passes.referenceWidth = ref.width;
  passes.referenceHeight = ref.height;
  const bool ok = EnqueueRenderPassesOpenCL(queue, passes, copy) && clFinish(queue) == CL_SUCCESS;
  f.DisposeWorld(temp);
  f.CheckinReflection();
  if (ok) return FinishSmartRenderGPU(f);
  f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
  return SmartRenderGPUFallback(f);
}

}  // namespace kova
