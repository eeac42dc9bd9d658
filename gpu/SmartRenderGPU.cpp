// The effect host's GPU smart render: set-up (suites, the source and output GPU
// frames, "GPU Rendering", the layout check and the first backend line), the
// choice of road by framework, and the finish of a frame rendered on the GPU.
// Whatever the GPU cannot do goes to the CPU fallback.
#include "gpu/GPUBackendLog.h"
#include "gpu/SmartRenderGPUFrame.h"
#include "platform/ae/FourCC.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"

namespace kova {

// The flag is cleared before the call, so a repeated call does nothing and the layer is returned
// once at most.
PF_Err GPUSmartFrame::CheckinSource() {
  if (!sourceHeld) return PF_Err_NONE;
  sourceHeld = false;
  return extra->cb->checkin_layer_pixels(in_data->effect_ref, 0);
}

// The flag records the check-out and not the pixels: a successful call may still give a null
// world, which must be checked in all the same. UsableReflection therefore tests both.
void GPUSmartFrame::CheckoutReflection() {
  reflection = nullptr;
  reflectionHeld =
      extra->cb->checkout_layer_pixels(in_data->effect_ref, kGPUReflectionCheckoutId, &reflection) == PF_Err_NONE;
  if (!reflectionHeld) reflection = nullptr;
}

void GPUSmartFrame::CheckinReflection() {
  if (!reflectionHeld) return;
  reflectionHeld = false;
  reflection = nullptr;
  extra->cb->checkin_layer_pixels(in_data->effect_ref, kGPUReflectionCheckoutId);
}

PF_Err GPUSmartFrame::NewFloatWorld(const GPUFrameSide& like, PF_EffectWorld** world) {
  *world = nullptr;
  const PF_RationalScale par = like.world ? like.world->pix_aspect_ratio : PF_RationalScale{1, 1};
  // The 0 asks for no clearing, so the new world must be written before it is read. The caller
  // frees it with DisposeWorld.
  return gpu->CreateGPUWorld(in_data->effect_ref, deviceIndex, like.width, like.height, par, PF_Field(in_data->field),
                             kFmtGPUFloatBGRA, 0, world);
}

// Takes the pointer by reference and nulls it, so disposing of the same variable twice is
// harmless.
void GPUSmartFrame::DisposeWorld(PF_EffectWorld*& world) {
  if (world) gpu->DisposeGPUWorld(in_data->effect_ref, world);
  world = nullptr;
}

void* GPUSmartFrame::MemoryOf(PF_EffectWorld* world) {
  void* memory = nullptr;
  if (!world || gpu->GetGPUWorldData(in_data->effect_ref, world, &memory) != PF_Err_NONE) return nullptr;
  return memory;
}

GPUReflection UsableReflection(GPUSmartFrame& f) {
  GPUReflection r;
  if (!f.reflectionHeld || !f.reflection || f.reflection->width <= 0 || f.reflection->height <= 0) return r;
  r.memory = f.MemoryOf(f.reflection);
  if (!r.memory) return r;
  // Row bytes become float4 pixels at 16 bytes each: 30720 gives 1920. The sizes were tested above
  // 0 first, since a negative one would turn huge as unsigned.
  r.pitch = int(f.reflection->rowbytes / 16);
  r.width = uint32_t(f.reflection->width);
  r.height = uint32_t(f.reflection->height);
  return r;
}

// The reference to an array fixes the length at compile time, so the divisor always matches the
// number of samples.
float MeanOfAPLSamples(const float (&samples)[192]) {
  float sum = 0.0f;
  for (float v : samples) sum += v;
  return sum / 192.0f;
}

// Ends a frame already rendered: it gives back the parameter held since ReadUseGPU, then the
// source. The check-in's result is not passed on.
PF_Err FinishSmartRenderGPU(GPUSmartFrame& f) {
  f.gpuParam.Checkin();
  f.CheckinSource();
  return PF_Err_NONE;
}

namespace {

bool IsFloatGPUFormat(uint32_t format) {
  return format == kFmtGPUFloatBGRA || format == kFmtBGRA32Linear || format == kFmtBGRA32;
}

// Size, pitch and format of one frame; byte sizes are 64-bit.
void DescribeSide(GPUSmartFrame& f, GPUFrameSide& side) {
  side.width = side.world->width;
  side.height = side.world->height;
  side.pitch = side.world->rowbytes;
  size_t suite_bytes = 0;
  if (f.gpu->GetGPUWorldSize && f.gpu->GetGPUWorldSize(f.in_data->effect_ref, side.world, &suite_bytes) == PF_Err_NONE)
    side.suiteBytes = suite_bytes;
  const int64_t product = int64_t(side.height) * side.pitch;
  // Computed in 64 bits because 16384 x 16384 pixels of 16 bytes make 4294967296, one past the
  // 32-bit range. A zero or negative product falls back to the size the suite gave.
  side.bytes = product > 0 ? uint64_t(product) : side.suiteBytes;
  PF_PixelFormat format = kFmtInvalid;
  // An unreadable format counts as neither float nor 8-bit, so the frame is logged as "other".
  if (f.worlds->PF_GetPixelFormat(side.world, &format) != PF_Err_NONE) format = kFmtInvalid;
  side.format = format;
  side.isFloat = IsFloatGPUFormat(format);
  side.is8 = format == kFmtBGRA8;
}

// "GPU Rendering": checked out at the current time; when that fails, the
// parameter array's value, else off.
bool ReadUseGPU(GPUSmartFrame& f) {
  const PF_InData* in = f.in_data;
  const A_long step = in->time_step > 1 ? in->time_step : 1;
  const A_u_long scale = in->time_scale ? in->time_scale : 1;
  // On success the parameter stays checked out in the frame, to be returned by
  // FinishSmartRenderGPU.
  if (f.gpuParam.Checkout(in, kParamGPURendering, in->current_time, step, scale))
    return f.gpuParam.def().u.bd.value != 0;
  if (f.params && f.params[kParamGPURendering]) return f.params[kParamGPURendering]->u.bd.value != 0;
  return false;
}

}  // namespace

// Gathers everything about the frame into one GPUSmartFrame and hands it to the road for its
// framework. The suites are released when this function returns, so the frame's pointers to them
// must not be kept beyond it. Once the source is checked out, each early error return has to check
// it in.
PF_Err SmartRenderGPU(PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[], PF_LayerDef*, void* extra) {
  const auto* ex = static_cast<const PF_SmartRenderExtra*>(extra);
  if (!in_data || !ex || !ex->input || !ex->cb || !ex->cb->checkout_layer_pixels || !ex->cb->checkin_layer_pixels ||
      !ex->cb->checkout_output)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (IsPremiere(in_data)) return PF_Err_UNRECOGNIZED_PARAM_TYPE;
  ScopedSuite<PF_GPUDeviceSuite1> gpu(in_data->pica_basicP, kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1);
  ScopedSuite<PF_WorldSuite2> worlds(in_data->pica_basicP, kPFWorldSuite, kPFWorldSuiteVersion2);
  if (!gpu || !worlds) return PF_Err_BAD_CALLBACK_PARAM;

  GPUSmartFrame f;
  f.in_data = in_data;
  f.out_data = out_data;
  f.params = params;
  f.extra = ex;
  f.gpu = gpu.get();
  f.worlds = worlds.get();
  f.framework = ex->input->what_gpu;
  f.deviceIndex = ex->input->device_index;
  f.record = GPUDeviceDataOf(ex->input->gpu_data);
  // The block made in pre-render still belongs to the host, so it is only read here; it can be
  // null when its allocation failed.
  f.block = static_cast<const KOVAGPUParams*>(ex->input->pre_render_data);

  if (PF_Err err = ex->cb->checkout_layer_pixels(in_data->effect_ref, 0, &f.src.world)) return err;
  f.sourceHeld = true;
  if (PF_Err err = ex->cb->checkout_output(in_data->effect_ref, &f.dst.world)) {
    f.CheckinSource();
    return err;
  }
  if (!f.src.world || !f.dst.world) {
    f.CheckinSource();
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  // Each call runs only while the ones before it succeeded, so err keeps the first failure and one
  // exit handles them all.
  PF_Err err = gpu->GetDeviceInfo(in_data->effect_ref, f.deviceIndex, &f.device);
  if (!err) err = gpu->GetGPUWorldData(in_data->effect_ref, f.src.world, &f.src.memory);
  if (!err) err = gpu->GetGPUWorldData(in_data->effect_ref, f.dst.world, &f.dst.memory);
  if (!err && (!f.src.memory || !f.dst.memory)) err = PF_Err_INTERNAL_STRUCT_DAMAGED;
  if (err) {
    f.CheckinSource();
    return err;
  }

  DescribeSide(f, f.src);
  DescribeSide(f, f.dst);
  f.useGPU = ReadUseGPU(f);
  // The GPU roads address rows as 16-byte pixels, so a row must hold at least that many bytes:
  // 1920 pixels need 30720. An 8-bit frame with 7680-byte rows fails and goes to the fallback, and
  // so does a negative pitch.
  const bool layout_safe = f.src.pitch >= 16 * int64_t(f.src.width) && f.dst.pitch >= 16 * int64_t(f.dst.width);
  if (!layout_safe) {
    f.useGPU = false;
    f.reason = "layout_unsafe";
  }
  f.surface = f.src.isFloat ? "32f" : f.src.is8 ? "8u" : "other";
  LogGPUBackend("render", f.framework, f.useGPU, 0, f.surface, f.src.width, f.src.height, 0,
                layout_safe ? "dispatch" : "layout_unsafe");
  if (!f.useGPU) return SmartRenderGPUFallback(f);
  switch (f.framework) {
    case PF_GPU_Framework_CUDA:
      return SmartRenderGPUCuda(f);
    case PF_GPU_Framework_DIRECTX:
      return SmartRenderGPUD3D12(f);
    case PF_GPU_Framework_OPENCL:
      return SmartRenderGPUOpenCL(f);
    default:
      return SmartRenderGPUFallback(f);
  }
}

}  // namespace kova
