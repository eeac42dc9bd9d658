// The library preview on the GPU: the 8-bit (or 16-bit, or float) preview image
// packed into a float B, G, R, A frame, both render passes run by the CUDA
// launcher with the preview's parameter block, and the result unpacked into the
// output image. First in a CUDA context of the module's own on device 0; when
// that fails, on GPU frames borrowed from the host's GPU Device suite when its
// device is a CUDA one. Every failure leaves the output image as it was and is
// told by the result, so that the caller renders on the CPU.
#pragma once
#include "platform/ae/EffectAPI.h"
#include "platform/ae/EffectSuites.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {

// 0 on success; 516 when an argument is missing, an image has no pixels, the
// host's suites cannot be had or its device is not a CUDA one; 512 or the host's
// error otherwise.
PF_Err RenderLibPreviewGPU(PF_InData* in_data, PF_ParamDef* params[], PF_EffectWorld* output,
                           PF_EffectWorld* input);

// True for a null image, a width of 0 or less or a height of 0, or when none of
// up to 8 x 8 evenly spread samples of the tightly packed float4 frame has one
// of its first three channels above 0.005.
bool IsBlankFloat4Image(const float* image, int width, int height);

// Scope guard of the suite road: disposes each of its three GPU frames that
// exists, then releases the suites.
class ReleasePreviewGPUWorlds {
 public:
  ReleasePreviewGPUWorlds(const PF_InData* in_data, SuiteHandler& suites, const PF_GPUDeviceSuite1* gpu)
      : in_data_(in_data), suites_(suites), gpu_(gpu) {}
  ~ReleasePreviewGPUWorlds();
  ReleasePreviewGPUWorlds(const ReleasePreviewGPUWorlds&) = delete;
  ReleasePreviewGPUWorlds& operator=(const ReleasePreviewGPUWorlds&) = delete;

  PF_EffectWorld* frames[3] = {nullptr, nullptr, nullptr};  // source, destination, temporary

 private:
  const PF_InData* in_data_;
  SuiteHandler& suites_;
  const PF_GPUDeviceSuite1* gpu_;
};

}  // namespace kova
