// The CUDA road of the GPU smart render: float frames only, the APL on the
// default stream into a private copy of the block (with its feedback when the
// measurement works), then both render passes through LaunchRenderBloom.
#include "gpu/BlockDerivations.h"
#include "gpu/CudaLaunchers.h"
#include "gpu/GPUBackendLog.h"
#include "gpu/SmartRenderGPUFrame.h"

namespace kova {

PF_Err SmartRenderGPUCuda(GPUSmartFrame& f) {
  // A format mismatch sets only the reason: f.status stays as it was and the CPU takes the frame.
  if (!f.src.isFloat || !f.dst.isFloat) {
    f.reason = "cuda_requires_float_io";
    return SmartRenderGPUFallback(f);
  }
  if (!f.block) {
    f.reason = "cuda_missing_pre_render_data";
    f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
    return SmartRenderGPUFallback(f);
  }
  // Checked out only after the early returns above, which therefore owe no check-in.
  if (f.block->hasRefLayer > 0.5f) f.CheckoutReflection();
  PF_EffectWorld* temp = nullptr;
  void* temp_memory = nullptr;
  // Each failing step sets a non-zero status, and that is what skips the GPU work below; a null
  // world or null memory that comes back without an error is given a status of its own for that
  // reason.
  if (PF_Err err = f.NewFloatWorld(f.src, &temp)) {
    f.reason = "cuda_temp_world_create_error";
    f.status = err;
  } else if (!temp) {
    f.reason = "cuda_temp_world_create_error";
    f.status = PF_Err_OUT_OF_MEMORY;
  } else if (PF_Err data_err = f.gpu->GetGPUWorldData(f.in_data->effect_ref, temp, &temp_memory)) {
    f.reason = "cuda_temp_world_data_error";
    f.status = data_err;
  } else if (!temp_memory) {
    f.reason = "cuda_temp_world_null";
    f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
  }

  if (!f.status) {
    // Byte pitches become pitches in float4 pixels of 16 bytes: 30720 bytes a row gives 1920.
    const int src_pitch = int(f.src.pitch / 16), dst_pitch = int(f.dst.pitch / 16),
              tmp_pitch = int(temp->rowbytes / 16);
    const uint32_t width = uint32_t(f.src.width), height = uint32_t(f.src.height);
    const GPUReflection ref = UsableReflection(f);
    KOVAGPUParams copy = *f.block;
    float apl = 0.25f;
    const float* source = static_cast<const float*>(f.src.memory);
    // On failure the 0.25 is dropped: the copy keeps the block's own apl, gets no feedback, and
    // the render still goes ahead.
    if (MeasureAPLCUDA(source, src_pitch, width, height, &apl, nullptr) == cudaSuccess) {
      copy.apl = apl;
      ApplyAPLFeedback(&copy);
    }
    const cudaError_t launched =
        LaunchRenderBloom(source, static_cast<float*>(f.dst.memory), static_cast<float*>(temp_memory), src_pitch,
                          dst_pitch, tmp_pitch, width, height, &copy, static_cast<const float*>(ref.memory),
                          ref.pitch, ref.width, ref.height, nullptr);
    if (launched != cudaSuccess) {
      f.reason = "cuda_kernel_error";
      f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
  }
  // Success and failure both pass here, so the temporary world and the reflection are given back
  // before the fallback or the finish runs.
  f.DisposeWorld(temp);
  f.CheckinReflection();
  if (f.status) return SmartRenderGPUFallback(f);
  LogGPUBackend("render", PF_GPU_Framework_CUDA, 1, 1, "32f", f.src.width, f.src.height, 0, "cuda_native_success");
  return FinishSmartRenderGPU(f);
}

}  // namespace kova
