/*
 * Measures how bright a source frame is by running a collect program on the device and averaging
 * the samples it brings back. The OpenCL and Direct3D 12 functions follow the same path: copy the
 * device's entry, check the inputs, take result memory from the host's suite, collect, average.
 * The level is written after the collection has succeeded, so a false return leaves the caller's
 * value as these functions found it.
 */
#include "gpu/PrPictureLevel.h"

#include "gpu/APLCollect.h"
#include "gpu/PrDeviceMemory.h"
#include "gpu/PrGPUDevices.h"

namespace kova {

float PrMeanOfAPLSamples(const float (&samples)[192]) {
  double sum = 0.0;
  for (const float v : samples) sum += double(v);
  return float(sum / 192.0);
}

bool MeasureAPLOpenCL(const PrSDKGPUDeviceSuite* gpu, uint32_t deviceIndex, cl_command_queue queue, cl_mem source,
                      int sourcePitch, int width, int height, float& apl) {
  KOVAPrOpenCLDevice entry = CopyPrOpenCLDevice(deviceIndex);
  bool measured = false;
  if (entry.aplCollectKernel && queue && source && width > 0 && height > 0) {
    PrDeviceMemory results(gpu, deviceIndex, kAPLResultBytes);
    float samples[kAPLSampleCount] = {};
    if (results.get() &&
        CollectAPLSamplesOpenCL(queue, entry.aplCollectKernel, source, static_cast<cl_mem>(results.get()),
                                cl_int(sourcePitch), cl_uint(width), cl_uint(height), samples)) {
      apl = PrMeanOfAPLSamples(samples);
      measured = true;
    }
  }
  // The copied handles must be given back on the failing paths too, so the checks above nest
  // instead of returning early.
  ReleasePrOpenCLCopy(entry);
  return measured;
}

bool MeasureAPLDirectX(const PrSDKGPUDeviceSuite* gpu, uint32_t deviceIndex, d3d12::Device* device,
                       d3d12::CommandQueue* queue, d3d12::Resource* source, int sourcePitch, int width, int height,
                       float& apl) {
  const KOVAPrDirectXDevice entry = CopyPrDirectXDevice(deviceIndex);
  if (!entry.context || !entry.aplCollectShader || !device || !queue || !source || width <= 0 || height <= 0)
    return false;
  PrDeviceMemory results(gpu, deviceIndex, kAPLResultBytes);
  if (!results.get()) return false;
  float samples[kAPLSampleCount] = {};
  // Computed in 64 bits from the start: a pitch of 1920 and a height of 1080 give 33177600 bytes.
  const uint64_t sourceBytes = uint64_t(sourcePitch) * uint64_t(height) * 16u;
  if (!CollectAPLSamplesD3D12(entry.context.get(), entry.aplCollectShader.get(), device, queue, source, sourceBytes,
                              uint32_t(sourcePitch), uint32_t(width), uint32_t(height),
                              static_cast<d3d12::Resource*>(results.get()), samples))
    return false;
  apl = PrMeanOfAPLSamples(samples);
  return true;
}

}  // namespace kova
