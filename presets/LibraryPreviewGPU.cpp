/*
 * Renders the preview through CUDA by one of two roads, tried in order: device memory allocated
 * here, then frames created by the host's suite. Each road packs the input into host floats,
 * uploads them, launches the same render with the same parameter block, downloads the result and
 * unpacks it. Unpacking is the last step and the only one that writes the output image, which is
 * why an earlier failure leaves that image intact for the caller's fallback.
 */
#include "presets/LibraryPreviewGPU.h"

#include <vector>

#include "engine/formats/Quantize.h"
#include "engine/formats/StagingRows.h"
#include "engine/formats/WorldAccess.h"
#include "engine/formats/WorldPixelFormat.h"
#include "gpu/CudaLaunchers.h"
#include "platform/ae/FourCC.h"
#include "presets/LibraryPreviewImages.h"
#include "presets/LibraryPreviewSeams.h"
#include "presets/PreviewDebugLine.h"
#include "presets/PreviewGPUParams.h"

namespace kova {
namespace {

// The image's tag, when its row pitch holds its width at that depth.
bool PreviewFrameTag(const PF_InData* in_data, const PF_EffectWorld& image, uint32_t* tag) {
  *tag = kFmtARGB8;
  QueryWorldPixelFormat(in_data, &image, tag);
  // The pack and unpack loops touch width pixels in each row without checking again, so both
  // images must pass this test first.
  return RowsHold(image, image.width, PreviewBytesPerPixel(*tag));
}

// The image as tightly packed B, G, R, A floats.
void PackPreviewStaging(const PF_EffectWorld& image, uint32_t tag, float* staging) {
  const int32_t w = image.width, h = image.height;
  // The float case needs only a channel reorder, with the staging stride at 16 bytes a pixel (four
  // floats). Below, a tag other than the 16-bit one is read as 8-bit.
  if (tag == kFmtARGB32) {
    ConvertARGBFloatToBGRAFloat(image.data, image.rowbytes, staging, int64_t(w) * 16, w, h);
    return;
  }
  for (int32_t y = 0; y < h; ++y) {
    // Staging has no row padding: with w = 100, row 2 starts at float 800. The image's own rows
    // may be padded, so its pixels are reached through WorldPixel.
    float* out = staging + int64_t(y) * w * 4;
    for (int32_t x = 0; x < w; ++x, out += 4) {
      if (tag == kFmtARGB16) {
        const uint16_t* p = WorldPixel<uint16_t>(image, x, y);
        // Index 3 - c reverses the channel order: c = 0 takes blue from p[3], c = 3 takes alpha
        // from p[0].
        for (int c = 0; c < 4; ++c) out[c] = Expand16(p[3 - c]);
      } else {
        const uint8_t* p = WorldPixel<uint8_t>(image, x, y);
        for (int c = 0; c < 4; ++c) out[c] = Expand8(p[3 - c]);
      }
    }
  }
}

// The B, G, R, A frame into the image as A, R, G, B at its depth, each channel
// int(clamp(v, 0, 1) x full scale + 0.5).
void UnpackPreviewResult(const float* frame, uint32_t tag, PF_EffectWorld& image) {
  const int32_t w = image.width, h = image.height;
  if (tag == kFmtARGB32) {
    ConvertBGRAFloatToARGBFloat(frame, int64_t(w) * 16, image.data, image.rowbytes, w, h);
    return;
  }
  for (int32_t y = 0; y < h; ++y) {
    const float* in = frame + int64_t(y) * w * 4;
    uint8_t* row = WorldRow(image, y);
    for (int32_t x = 0; x < w; ++x, in += 4) {
      if (tag == kFmtARGB16) {
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + int64_t(x) * 4;
        // The same reversal undoes the one made in packing. Out-of-range floats are clamped here;
        // at 8 bits 0.5 becomes int(127.5 + 0.5) = 128.
        for (int c = 0; c < 4; ++c) p[c] = Quantize16(in[3 - c]);
      } else {
        uint8_t* p = row + int64_t(x) * 4;
        for (int c = 0; c < 4; ++c) p[c] = Quantize8(in[3 - c]);
      }
    }
  }
}

// The three device frames of the own context, freed on every path.
struct OwnDeviceFrames {
  // The null start lets the destructor tell which allocations succeeded: if the second fails, only
  // the first is freed.
  float* frame[3] = {nullptr, nullptr, nullptr};  // source, destination, temporary
  ~OwnDeviceFrames() {
    for (float* f : frame)
      if (f) cudaFree(f);
  }
};

// The render in the module's own CUDA context on device 0; true when the result
// was accepted and unpacked into `output`.
bool RenderInOwnContext(const std::vector<float>& staging, bool in_blank, const KOVAGPUParams& block, int32_t w,
                        int32_t h, uint32_t out_tag, PF_EffectWorld& output) {
  // Reading the last error also resets it, so that a failure left by earlier CUDA calls on this
  // thread is not taken for one of this render.
  cudaGetLastError();
  const cudaError_t set = cudaSetDevice(0);
  PreviewDebugLine("KOVA CUDA: cudaSetDevice(0)=%d\n", int(set));
  if (set != cudaSuccess) return false;
  const size_t len = staging.size() * sizeof(float);
  OwnDeviceFrames dev;
  // Each pointer is stored in the guard as soon as it is allocated, so an early return leaks
  // nothing.
  for (float*& f : dev.frame)
    if (cudaMalloc(reinterpret_cast<void**>(&f), len) != cudaSuccess) return false;
  if (cudaMemcpy(dev.frame[0], staging.data(), len, cudaMemcpyHostToDevice) != cudaSuccess) return false;
  const cudaError_t launched = LaunchRenderBloom(dev.frame[0], dev.frame[1], dev.frame[2], w, w, w, uint32_t(w),
                                                 uint32_t(h), &block, nullptr, 0, 0, 0, nullptr);
  PreviewDebugLine("KOVA CUDA: kernel=%d w=%d h=%d\n", int(launched), w, h);
  // A successful launch only means that the work was queued; errors while it runs surface when the
  // device is synchronized, which must also come before the download.
  if (launched != cudaSuccess || cudaDeviceSynchronize() != cudaSuccess) return false;
  std::vector<float> result(staging.size(), 0.0f);
  if (cudaMemcpy(result.data(), dev.frame[1], len, cudaMemcpyDeviceToHost) != cudaSuccess) return false;
  // The hook runs before the blank test, so a test can change the downloaded pixels and steer the
  // outcome.
  if (LibraryPreviewTestSeams().afterDownload) LibraryPreviewTestSeams().afterDownload(result.data(), w, h);
  const bool out_blank = IsBlankFloat4Image(result.data(), w, h);
  PreviewDebugLine("KOVA CUDA: download OK, inBlank=%d outBlank=%d\n", int(in_blank), int(out_blank));
  // CUDA can report success and still yield an empty frame. Black output from black input is
  // plausible and accepted; black output from a visible input counts as failure and sends the
  // caller to the suite road.
  if (!in_blank && out_blank) return false;
  UnpackPreviewResult(result.data(), out_tag, output);
  return true;
}

// The render on three GPU frames of the host's device 0 (a CUDA device).
PF_Err RenderOnSuiteFrames(PF_InData* in_data, ReleasePreviewGPUWorlds& worlds, const PF_GPUDeviceSuite1& gpu,
                           const PF_GPUDeviceInfo& device, const PF_EffectWorld& input, uint32_t in_tag,
                           const KOVAGPUParams& block, uint32_t out_tag, PF_EffectWorld& output) {
  const int32_t w = input.width, h = input.height;
  // Frames are created directly in the guard's array, so those already made are disposed if a
  // later one fails. A null frame reported as success is an error too.
  for (PF_EffectWorld*& frame : worlds.frames) {
    if (PF_Err err = gpu.CreateGPUWorld(in_data->effect_ref, 0, w, h, input.pix_aspect_ratio,
                                        PF_Field(in_data->field), kFmtGPUFloatBGRA, 0, &frame))
      return err;
    if (!frame) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  std::vector<float> staging(size_t(int64_t(w) * h * 4));
  PackPreviewStaging(input, in_tag, staging.data());
  const size_t len = staging.size() * sizeof(float);
  void* memory[3] = {nullptr, nullptr, nullptr};
  if (PF_Err err = gpu.GetGPUWorldData(in_data->effect_ref, worlds.frames[0], &memory[0])) return err;
  if (!memory[0]) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  const auto queue = static_cast<cudaStream_t>(device.command_queuePV);
  // The copy is only queued, so the stream is synchronized before going on: staging must stay
  // alive and unchanged until the upload has finished.
  if (cudaMemcpyAsync(memory[0], staging.data(), len, cudaMemcpyHostToDevice, queue) != cudaSuccess ||
      cudaStreamSynchronize(queue) != cudaSuccess)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  for (int k = 1; k < 3; ++k) {
    if (PF_Err err = gpu.GetGPUWorldData(in_data->effect_ref, worlds.frames[k], &memory[k])) return err;
    if (!memory[k]) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  }
  if (LaunchRenderBloom(static_cast<const float*>(memory[0]), static_cast<float*>(memory[1]),
                        static_cast<float*>(memory[2]), w, w, w, uint32_t(w), uint32_t(h), &block, nullptr, 0, 0, 0,
                        nullptr) != cudaSuccess)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  // The source floats are no longer needed, so staging is reused to receive the result.
  if (cudaMemcpyAsync(staging.data(), memory[1], len, cudaMemcpyDeviceToHost, queue) != cudaSuccess ||
      cudaStreamSynchronize(queue) != cudaSuccess)
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  UnpackPreviewResult(staging.data(), out_tag, output);
  return PF_Err_NONE;
}

}  // namespace

bool IsBlankFloat4Image(const float* image, int width, int height) {
  // An image without pixels counts as blank, which also keeps the sampling below from reading it.
  if (!image || width <= 0 || height <= 0) return true;
  const int32_t rows = PreviewSampleCount(height), columns = PreviewSampleCount(width);
  for (int32_t r = 0; r < rows; ++r) {
    const int64_t y = PreviewSampleIndex(r, height);
    for (int32_t c = 0; c < columns; ++c) {
      const float* p = image + (y * width + PreviewSampleIndex(c, width)) * 4;
      // One bright sample settles it. Alpha is left out, so opaque black is still blank. The
      // threshold is 1.275 on a 0..255 scale: a level of 1 stays below it, a level of 2 passes.
      if (p[0] > 0.005f || p[1] > 0.005f || p[2] > 0.005f) return false;
    }
  }
  return true;
}

// The frames go first because disposing them calls through gpu_, a suite that must still be held;
// releasing the suites earlier would leave that pointer stale.
ReleasePreviewGPUWorlds::~ReleasePreviewGPUWorlds() {
  for (PF_EffectWorld*& frame : frames) {
    if (frame && gpu_ && gpu_->DisposeGPUWorld) gpu_->DisposeGPUWorld(in_data_->effect_ref, frame);
    frame = nullptr;
  }
  suites_.ReleaseAll();
}

PF_Err RenderLibPreviewGPU(PF_InData* in_data, PF_ParamDef* params[], PF_EffectWorld* output,
                           PF_EffectWorld* input) {
  uint32_t in_tag = kFmtARGB8, out_tag = kFmtARGB8;
  // The order matters: pointers and pixels are checked before sizes are compared, and the tags are
  // queried last. Equal sizes are required because one w and h serve both images.
  if (!in_data || !params || !PreviewImageHasPixels(input) || !PreviewImageHasPixels(output) ||
      output->width != input->width || output->height != input->height ||
      !PreviewFrameTag(in_data, *input, &in_tag) || !PreviewFrameTag(in_data, *output, &out_tag))
    return PF_Err_BAD_CALLBACK_PARAM;
  // A missing suite is not an error yet, since the first road does without them; the pointers are
  // tested only once that road has failed.
  SuiteHandler suites(in_data->pica_basicP);
  const auto* gpu = suites.TryAcquire<PF_GPUDeviceSuite1>(kPFGPUDeviceSuite, kPFGPUDeviceSuiteVersion1);
  const auto* worlds = suites.TryAcquire<PF_WorldSuite2>(kPFWorldSuite, kPFWorldSuiteVersion2);
  const int32_t w = input->width, h = input->height;
  KOVAGPUParams block{};
  BuildPreviewGPUParams(in_data, params, w, h, &block);

  {
    // The inner scope frees this buffer before the suite road allocates its own. At 1920 x 1080
    // each takes about 33 MB.
    std::vector<float> staging(size_t(int64_t(w) * h * 4));
    PackPreviewStaging(*input, in_tag, staging.data());
    const bool in_blank = IsBlankFloat4Image(staging.data(), w, h);
    if (RenderInOwnContext(staging, in_blank, block, w, h, out_tag, *output)) {
      PreviewDebugLine("KOVA CUDA: local CUDA OK, returning success\n");
      suites.ReleaseAll();
      return PF_Err_NONE;
    }
  }
  // Clears the error the failed attempt may have left, so that the suite road starts from a clean
  // state.
  cudaGetLastError();
  PreviewDebugLine("KOVA CUDA: local CUDA failed, trying GPU suite\n");
  if (!gpu || !worlds) {
    PreviewDebugLine("KOVA: GPU suite unavailable (gpu=%p world=%p)\n", static_cast<const void*>(gpu),
                     static_cast<const void*>(worlds));
    suites.ReleaseAll();
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  PF_GPUDeviceInfo device{};
  if (PF_Err err = gpu->GetDeviceInfo(in_data->effect_ref, 0, &device)) {
    suites.ReleaseAll();
    return err;
  }
  // The suite road casts the device's queue pointer to a CUDA stream, which holds only for this
  // framework.
  if (device.device_framework != PF_GPU_Framework_CUDA) {
    PreviewDebugLine("KOVA: GPU suite device is not CUDA (framework=%d)\n", int(device.device_framework));
    suites.ReleaseAll();
    return PF_Err_BAD_CALLBACK_PARAM;
  }
  // From here the guard releases the suites on every return, so the explicit ReleaseAll calls end.
  // It is declared after suites and therefore destroyed before it, while its reference is still
  // valid.
  ReleasePreviewGPUWorlds release(in_data, suites, gpu);
  return RenderOnSuiteFrames(in_data, release, *gpu, device, *input, in_tag, block, out_tag, *output);
}

}  // namespace kova
