// The state of one GPU smart-render command of the effect host, shared by its
// set-up, its three GPU roads and its CPU fallback. Nothing outlives the call.
#pragma once
#include <cstdint>

#include "engine/frame/LayerCheckout.h"
#include "gpu/GPUDeviceData.h"
#include "gpu/KOVA_Shared.h"
#include "platform/ae/EffectAPI.h"
#include "platform/ae/EffectSuites.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// The pixel-callback check-out id of the reflection layer.
inline constexpr A_long kGPUReflectionCheckoutId = 50;

// One GPU frame: the world, its device memory and what the call tells of it.
struct GPUFrameSide {
  PF_EffectWorld* world = nullptr;
  void* memory = nullptr;
  int32_t width = 0, height = 0;
  int64_t pitch = 0;        // row bytes
  uint64_t bytes = 0;       // height x pitch
  uint64_t suiteBytes = 0;  // what the GPU Device suite reports
  uint32_t format = 0;
  bool isFloat = false;  // 0x41444340, 'BGaL' or 'BGra'
  bool is8 = false;      // 'bgra'
};

struct GPUSmartFrame {
  PF_InData* in_data = nullptr;
  PF_OutData* out_data = nullptr;
  PF_ParamDef** params = nullptr;
  const PF_SmartRenderExtra* extra = nullptr;
  const PF_GPUDeviceSuite1* gpu = nullptr;
  const PF_WorldSuite2* worlds = nullptr;
  GPUFrameSide src, dst;
  PF_GPUDeviceInfo device{};
  KOVAGPUDeviceData* record = nullptr;
  const KOVAGPUParams* block = nullptr;  // the host's: never changed
  int framework = 0;
  uint32_t deviceIndex = 0;
  bool useGPU = false;
  ParamCheckout gpuParam;  // p225 when it was checked out
  int status = 0;
  const char* reason = "cpu_fallback";
  const char* surface = "other";
  bool sourceHeld = false;
  bool reflectionHeld = false;
  PF_EffectWorld* reflection = nullptr;

  // The source pixels checked in (once).
  PF_Err CheckinSource();
  // Layer 50 checked out as pixels; the flag tells whether it is held.
  void CheckoutReflection();
  void CheckinReflection();
  // A GPU world of the source's (or the output's) size in 0x41444340, not cleared.
  PF_Err NewFloatWorld(const GPUFrameSide& like, PF_EffectWorld** world);
  void DisposeWorld(PF_EffectWorld*& world);
  void* MemoryOf(PF_EffectWorld* world);
};

// The reflection's device memory and its size when it is held and usable.
struct GPUReflection {
  void* memory = nullptr;
  int pitch = 0;  // float4 pixels
  uint32_t width = 0, height = 0;
};
GPUReflection UsableReflection(GPUSmartFrame& f);

// The mean of the 192 values of the APL grid, added in order in single precision.
float MeanOfAPLSamples(const float (&samples)[192]);

// The roads; each returns the command's result (a GPU failure ends in the CPU fallback).
PF_Err SmartRenderGPUOpenCL(GPUSmartFrame& f);
PF_Err SmartRenderGPUCuda(GPUSmartFrame& f);
PF_Err SmartRenderGPUD3D12(GPUSmartFrame& f);
// The CPU fallback with f.status and f.reason.
PF_Err SmartRenderGPUFallback(GPUSmartFrame& f);
// A GPU pass succeeded: p225 and the source checked in.
PF_Err FinishSmartRenderGPU(GPUSmartFrame& f);

}  // namespace kova
