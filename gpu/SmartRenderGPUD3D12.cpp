// The Direct3D 12 road of the GPU smart render: the APL shader over the source,
// the feedback on a private copy of the block (always, with the APL as built
// when the measurement fails), the render and bloom shaders, and for a 'bgra'
// output a float frame converted to bytes B, G, R, A on the CPU.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/formats/StagingRows.h"
#include "gpu/APLCollect.h"
#include "gpu/BlockDerivations.h"
#include "gpu/D3D12Transfers.h"
#include "gpu/GPUBackendLog.h"
#include "gpu/RenderPassesD3D12.h"
#include "gpu/SmartRenderGPUFrame.h"

namespace kova {
namespace {

d3d12::Resource* ResourceOf(void* memory) { return static_cast<d3d12::Resource*>(memory); }

// A float world like `side` with its memory; 0, its error (4 for a null world), or 512.
PF_Err NewFloatWorldWithMemory(GPUSmartFrame& f, const GPUFrameSide& side, PF_EffectWorld*& world, void*& memory) {
  memory = nullptr;
  if (PF_Err err = f.NewFloatWorld(side, &world)) return err;
  if (!world) return PF_Err_OUT_OF_MEMORY;
  memory = f.MemoryOf(world);
  return memory ? PF_Err_NONE : PF_Err_INTERNAL_STRUCT_DAMAGED;
}

// The APL of the source into copy.apl; false (apl unchanged) on any failure.
bool MeasureAPLD3D12(GPUSmartFrame& f, KOVAGPUParams& copy) {
  const KOVAGPUDeviceData& d = *f.record;
  d3d12::Resource* buffer = nullptr;
  float samples[kAPLSampleCount] = {};
  if (!CreateDefaultHeapBuffer(d.dxDevice.get(), sizeof samples, true, &buffer)) return false;
  const bool ok = CollectAPLSamplesD3D12(d.dxContext.get(), d.dxAPLShader.get(), d.dxDevice.get(), d.dxQueue.get(),
                                         ResourceOf(f.src.memory), f.src.bytes, uint32_t(f.src.pitch / 16),
                                         uint32_t(f.src.width), uint32_t(f.src.height), buffer, samples);
  buffer->Release();
  if (ok) copy.apl = MeanOfAPLSamples(samples);
  return ok;
}

// The second temporary's floats into the output as bytes B, G, R, A.
bool FloatFrameToBytes(GPUSmartFrame& f, PF_EffectWorld* floats, void* memory) {
  const KOVAGPUDeviceData& d = *f.record;
  const uint64_t float_bytes = uint64_t(floats->rowbytes) * uint64_t(floats->height);
  std::vector<float> staging(size_t(float_bytes / sizeof(float)));
  if (ReadBackD3D12Resource(d.dxDevice.get(), d.dxQueue.get(), ResourceOf(memory), staging.data(), float_bytes))
    return false;
  std::vector<uint8_t> bytes(size_t(f.dst.bytes), 0);
  const int32_t width = std::min<int32_t>(f.dst.width, int32_t(f.dst.pitch / 4));
  for (int32_t y = 0; y < f.dst.height && y < floats->height; ++y) {
    const float* s = staging.data() + int64_t(y) * (floats->rowbytes / 4);
    uint8_t* o = bytes.data() + int64_t(y) * f.dst.pitch;
    for (int64_t i = 0; i < int64_t(width) * 4; ++i) o[i] = StagingByte(s[i]);
  }
  return UploadD3D12Resource(d.dxDevice.get(), d.dxQueue.get(), ResourceOf(f.dst.memory), bytes.data(),
                             bytes.size()) == 0;
}

}  // namespace

PF_Err SmartRenderGPUD3D12(GPUSmartFrame& f) {
  if (!f.src.isFloat) return SmartRenderGPUFallback(f);
  const KOVAGPUDeviceData* d = f.record;
  if (!d || !d->dxContext || !d->dxCopyShader || !d->dxRenderShader || !d->dxBloomShader || !d->dxAPLShader ||
      !f.block) {
    f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
    return SmartRenderGPUFallback(f);
  }
  const bool to_bytes = !f.dst.isFloat && f.dst.is8;
  if (!f.dst.isFloat && !to_bytes) return SmartRenderGPUFallback(f);  // neither float nor 'bgra'
  f.surface = "32f";
  if (f.block->hasRefLayer > 0.5f) f.CheckoutReflection();
  PF_EffectWorld* temp = nullptr;
  PF_EffectWorld* floats = nullptr;
  void* temp_memory = nullptr;
  void* floats_memory = nullptr;
  f.status = NewFloatWorldWithMemory(f, f.src, temp, temp_memory);
  if (!f.status && to_bytes) f.status = NewFloatWorldWithMemory(f, f.dst, floats, floats_memory);

  if (!f.status) {
    KOVAGPUParams copy = *f.block;
    const GPUReflection ref = UsableReflection(f);
    if (!ref.memory) copy.hasRefLayer = 0.0f;
    MeasureAPLD3D12(f, copy);
    ApplyAPLFeedback(&copy);
    d3d12::Resource* bloom_target = ResourceOf(to_bytes ? floats_memory : f.dst.memory);
    const uint64_t bloom_bytes = to_bytes ? uint64_t(floats->rowbytes) * uint64_t(floats->height) : f.dst.bytes;
    const uint32_t bloom_pitch = uint32_t((to_bytes ? floats->rowbytes : f.dst.pitch) / 16);
    const uint64_t temp_bytes = uint64_t(temp->rowbytes) * uint64_t(temp->height);
    D3D12RenderPasses passes;
    passes.context = d->dxContext.get();
    passes.render = d->dxRenderShader.get();
    passes.bloom = d->dxBloomShader.get();
    passes.source = {ResourceOf(f.src.memory), f.src.bytes, uint32_t(f.src.pitch / 16)};
    passes.temporary = {ResourceOf(temp_memory), temp_bytes, uint32_t(temp->rowbytes / 16)};
    passes.destination = {bloom_target, bloom_bytes, bloom_pitch};
    const uint64_t ref_bytes = ref.memory ? uint64_t(f.reflection->rowbytes) * uint64_t(ref.height) : f.src.bytes;
    passes.reference = {ResourceOf(ref.memory ? ref.memory : f.src.memory), ref_bytes, uint32_t(ref.pitch)};
    passes.referenceWidth = ref.width;
    passes.referenceHeight = ref.height;
    passes.width = uint32_t(f.src.width);
    passes.height = uint32_t(f.src.height);
    bool ok = DispatchRenderPassesD3D12(passes, copy);
    if (ok && to_bytes) ok = FloatFrameToBytes(f, floats, floats_memory);
    if (!ok) f.status = PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  f.DisposeWorld(floats);
  f.DisposeWorld(temp);
  f.CheckinReflection();
  if (f.status) return SmartRenderGPUFallback(f);
  LogGPUBackend("render", PF_GPU_Framework_DIRECTX, 1, 1, to_bytes ? "32f_to_8u" : "32f", f.src.width, f.src.height,
                0, "native_success");
  return FinishSmartRenderGPU(f);
}

}  // namespace kova
