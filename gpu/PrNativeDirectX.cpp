// The editing host's native render on Direct3D 12: the source read back once for
// the snapshot, half frames staged as packed float frames around the passes (the
// halves widened on the way in, truncated on the way out), the picture level of
// the buffer the render pass reads, and the two passes through the DirectX helper.
#include <cstring>
#include <new>
#include <vector>

#include "gpu/BlockDerivations.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/PrD3D12Transfers.h"
#include "gpu/PrDeviceMemory.h"
#include "gpu/PrFramePixels.h"
#include "gpu/PrGPUDevices.h"
#include "gpu/PrPictureLevel.h"
#include "gpu/RenderPassesD3D12.h"
#include "gpu/SourceFrameSnapshot.h"

namespace kova {
namespace {

constexpr prSuiteError kPrNativeOk = prSuiteError(suiteError_NoError);
constexpr prSuiteError kPrNativeFail = prSuiteError(suiteError_Fail);

// `height` rows of halves (`rowBytes` apart) widened into packed float4 rows.
void WidenHalfRows(const uint8_t* rows, uint64_t rowBytes, uint32_t width, uint32_t height, float* out) {
  // Row padding beyond width x 8 bytes is skipped, since the output is packed: with a width of 2,
  // row 1 starts at float 8. memcpy reads the two bytes without needing an aligned row.
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + uint64_t(y) * rowBytes;
    for (uint64_t i = 0; i < uint64_t(width) * 4u; ++i) {
      uint16_t bits = 0;
      std::memcpy(&bits, row + i * 2u, 2);
      out[uint64_t(y) * width * 4u + i] = HalfToFloat(bits);
    }
  }
}

// Packed float4 rows narrowed into rows of truncated halves `rowBytes` apart.
void NarrowToHalfRows(const float* in, uint32_t width, uint32_t height, uint8_t* rows, uint64_t rowBytes) {
  // Writes width x 8 bytes of a row and leaves the rest as it is, which is why the caller hands in
  // zeroed rows.
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = rows + uint64_t(y) * rowBytes;
    for (uint64_t i = 0; i < uint64_t(width) * 4u; ++i) {
      const uint16_t bits = FloatToHalfTruncate(in[uint64_t(y) * width * 4u + i]);
      std::memcpy(row + i * 2u, &bits, 2);
    }
  }
}

}  // namespace

// Early trouble, such as a missing program, a failed allocation or a failed staging upload,
// returns suiteError_Fail with passedThrough still false. Trouble from the dispatch onwards falls
// back to copying the source to the destination, with passedThrough set and the copy's code
// returned.
prSuiteError KOVAPrGPUFilter::RenderNativeDirectX(const PrGPUFilterRenderParams* inParams, void* src, void* dst,
                                                  int64_t srcRowBytes, int64_t dstRowBytes, int width, int height,
                                                  bool half, bool* passedThrough) {
  if (passedThrough) *passedThrough = false;
  // This copy has to live until the dispatch is over, because the pass description below takes raw
  // pointers out of it.
  const KOVAPrDirectXDevice entry = CopyPrDirectXDevice(device_index_);
  auto* device = static_cast<d3d12::Device*>(device_info_.outDeviceHandle);
  auto* queue = static_cast<d3d12::CommandQueue*>(device_info_.outCommandQueueHandle);
  if (!entry.complete() || !device || !queue || !src || !dst || width <= 0 || height <= 0 || srcRowBytes <= 0 ||
      dstRowBytes <= 0)
    return kPrNativeFail;
  const uint32_t w = uint32_t(width), h = uint32_t(height);
  const uint64_t frameBytes = uint64_t(w) * uint64_t(h) * 16u;
  auto* source = static_cast<d3d12::Resource*>(src);
  auto* destination = static_cast<d3d12::Resource*>(dst);

  // The whole source into host memory, for the snapshot and the half staging.
  std::vector<uint8_t> sourceRows;
  std::vector<float> floats;
  // An allocation failure becomes an error code here, so it does not leave the method as an
  // exception.
  try {
    sourceRows.resize(size_t(uint64_t(srcRowBytes) * h));
    // One float for each channel: frameBytes / 4 is 8294400 for 1920 x 1080. The buffer first
    // carries the widened source and later receives the rendered frame.
    if (half) floats.resize(size_t(frameBytes / 4u));
  } catch (const std::bad_alloc&) {
    return kPrNativeFail;
  }
  const bool readBack =
      PrReadBackD3D12Resource(device, queue, source, sourceRows.data(), sourceRows.size()) == kPrNativeOk;
  // A float frame renders without this host copy, so a failed read-back costs it just the
  // snapshot; a half frame is widened from these rows and cannot go on.
  if (readBack) PublishSnapshotHost(sourceRows.data(), srcRowBytes, w, h, half);
  else if (half) return kPrNativeFail;
  PrDeviceMemory stagingSource(half ? gpu_device_suite_ : nullptr, device_index_, size_t(frameBytes));
  PrDeviceMemory stagingDestination(half ? gpu_device_suite_ : nullptr, device_index_, size_t(frameBytes));
  // The pitch counts 16-byte float4 pixels, rounded down: 30720 row bytes give 1920, and the view
  // spans 1920 x height x 16 bytes. These values suit float frames; the half branch replaces both
  // buffers.
  D3D12PassBuffer passSource{source, uint64_t(srcRowBytes / 16) * h * 16u, uint32_t(srcRowBytes / 16)};
  D3D12PassBuffer passDestination{destination, uint64_t(dstRowBytes / 16) * h * 16u, uint32_t(dstRowBytes / 16)};
  if (half) {
    if (!stagingSource.get() || !stagingDestination.get()) return kPrNativeFail;
    WidenHalfRows(sourceRows.data(), uint64_t(srcRowBytes), w, h, floats.data());
    if (PrUploadD3D12Resource(device, queue, static_cast<d3d12::Resource*>(stagingSource.get()), floats.data(),
                              size_t(frameBytes)) != kPrNativeOk)
      return kPrNativeFail;
    // From here the passes see packed float frames with a pitch equal to the width, and the host's
    // destination stays untouched until the narrowed rows are uploaded.
    passSource = {static_cast<d3d12::Resource*>(stagingSource.get()), frameBytes, w};
    passDestination = {static_cast<d3d12::Resource*>(stagingDestination.get()), frameBytes, w};
  }
  PrDeviceMemory temporary(gpu_device_suite_, device_index_, size_t(frameBytes));
  if (!temporary.get()) return kPrNativeFail;

  KOVAGPUParams block = PlannedFrameBlock(inParams, w, h);
  float apl = block.apl;
  // Measures the buffer the render pass will read, so for a half frame it must come after the
  // widened upload. On failure the block keeps its own level.
  if (MeasureAPLDirectX(gpu_device_suite_, device_index_, device, queue, passSource.buffer, int(passSource.pitch),
                        width, height, apl))
    block.apl = apl;
  ApplyAPLFeedback(&block);

  D3D12RenderPasses passes;
  passes.context = entry.context.get();
  passes.render = entry.renderShader.get();
  passes.bloom = entry.bloomCompositeShader.get();
  passes.source = passSource;
  passes.temporary = {static_cast<d3d12::Resource*>(temporary.get()), frameBytes, w};
  passes.destination = passDestination;
  passes.reference = {passSource.buffer, passSource.bytes, 0};  // bound, never read: no reflection on this host
  passes.width = w;
  passes.height = h;
  bool rendered = DispatchRenderPassesD3D12(passes, block);
  if (rendered && half) {
    std::vector<uint8_t> halfRows;
    try {
      // The later upload covers whole rows, padding included, so these zeros are what lands in the
      // destination's padding.
      halfRows.assign(size_t(uint64_t(dstRowBytes) * h), 0);
    } catch (const std::bad_alloc&) {
      rendered = false;
    }
    // Skipped after a failed allocation, as halfRows would then be too short to narrow into.
    rendered = rendered &&
               PrReadBackD3D12Resource(device, queue, passDestination.buffer, floats.data(), size_t(frameBytes)) ==
                   kPrNativeOk;
    if (rendered) {
      NarrowToHalfRows(floats.data(), w, h, halfRows.data(), uint64_t(dstRowBytes));
      rendered = PrUploadD3D12Resource(device, queue, destination, halfRows.data(), halfRows.size()) == kPrNativeOk;
    }
  }
  if (rendered) return kPrNativeOk;
  if (passedThrough) *passedThrough = true;
  // Copies between the host's own buffers with their own row sizes, not between the staging pair.
  return PassthroughCopy(src, dst, srcRowBytes, dstRowBytes, width, height);
}

}  // namespace kova
