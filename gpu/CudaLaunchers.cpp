// Each launch is one grid of 16 x 16 blocks without shared memory on the caller's
// stream, followed by a synchronisation; the launch's own code and then the
// synchronisation's are taken, and the first non-zero one ends the launcher.
#include "gpu/CudaLaunchers.h"

#if defined(__CUDACC__)
#include <cuda_fp16.h>

#include "gpu/kernels/KOVA_Kernel.h"
#else
#include "gpu/CudaKernelSymbols.h"
#endif

namespace kova {
namespace {

constexpr uint32_t kCudaBlockSide = 16;
// The 192 samples do not exceed the 256 threads of a single block, which is all that
// MeasureAPLCUDA launches.
constexpr uint32_t kAPLSamplesX = 16, kAPLSamplesY = 12;
constexpr size_t kAPLSamples = size_t(kAPLSamplesX) * kAPLSamplesY;
constexpr size_t kHalfPixelBytes = 8;

// Rounds up so that a partial block still covers the frame's edge: 1080 rows give 68 blocks, while
// rounding down to 67 would leave the last 8 rows without threads. The threads of the last blocks
// can lie beyond the frame.
dim3 FrameGrid(uint32_t width, uint32_t height) {
  return dim3((width + kCudaBlockSide - 1) / kCudaBlockSide, (height + kCudaBlockSide - 1) / kCudaBlockSide, 1);
}

// The kernel comes by reference because its address identifies it to the runtime; a copy would
// have an address that means nothing there.
template <typename Kernel>
cudaError_t LaunchAndWait(const Kernel& kernel, dim3 grid, void** args, cudaStream_t stream) {
  const cudaError_t launched = cudaLaunchKernel(reinterpret_cast<const void*>(&kernel), grid,
                                                dim3(kCudaBlockSide, kCudaBlockSide, 1), args, 0, stream);
  if (launched != cudaSuccess) return launched;
  // Errors that arise while the kernel runs surface here, not at the launch. The wait covers all
  // earlier work on the stream too.
  return cudaStreamSynchronize(stream);
}

// A pitch in half pixels from row bytes (64-bit), or false when it does not fit
// the kernels' 32-bit pitch.
bool HalfPitch(size_t rowBytes, uint32_t* pitch) {
  const size_t pixels = rowBytes / kHalfPixelBytes;
  // Tested before narrowing, since a cut-off pitch would address the wrong rows. A row of 15360
  // bytes gives 1920 pixels.
  if (pixels > UINT32_MAX) return false;
  *pitch = uint32_t(pixels);
  return true;
}

}  // namespace

cudaError_t LaunchRenderBloom(const float* src, float* dst, float* tmp, int srcPitch, int dstPitch, int tmpPitch,
                              uint32_t width, uint32_t height, const KOVAGPUParams* params, const float* ref,
                              int refPitch, uint32_t refWidth, uint32_t refHeight, cudaStream_t stream) {
  if (!params) return cudaErrorInvalidValue;
  // A modifiable copy, because the argument arrays hold plain void pointers; both passes read this
  // one copy.
  KOVAGPUParams p = *params;
  const dim3 grid = FrameGrid(width, height);
  // The runtime gets untyped addresses, so the order and types here must match the kernel's
  // parameters; the compiler cannot check them.
  void* renderArgs[] = {&src, &tmp, &srcPitch, &tmpPitch, &width, &height, &p};
  cudaError_t result = LaunchAndWait(KOVARenderKernel, grid, renderArgs, stream);
  if (result != cudaSuccess) return result;
  // The first pass has finished by now, so its output can serve as the second pass's input.
  const float* tmpIn = tmp;
  void* bloomArgs[] = {&tmpIn, &ref, &dst, &tmpPitch, &dstPitch, &width, &height, &refPitch, &refWidth, &refHeight, &p};
  return LaunchAndWait(KOVABloomCompositeKernel, grid, bloomArgs, stream);
}

cudaError_t LaunchRenderHalf(const uint16_t* src, uint16_t* dst, float* tmpA, float* tmpB, float* tmpC,
                             size_t srcRowBytes, size_t dstRowBytes, uint32_t width, uint32_t height,
                             const KOVAGPUParams* params, const float* ref, int refPitch, uint32_t refWidth,
                             uint32_t refHeight, cudaStream_t stream) {
  if (!params) return cudaErrorInvalidValue;
  uint32_t srcPitch = 0, dstPitch = 0;
  // Both pitches are settled before the first launch, so a bad one leaves the frames untouched.
  if (!HalfPitch(srcRowBytes, &srcPitch) || !HalfPitch(dstRowBytes, &dstPitch)) return cudaErrorInvalidPitchValue;
  KOVAGPUParams p = *params;
  const dim3 grid = FrameGrid(width, height);
  uint32_t floatPitch = width;
  // The same width in signed form: the render and composite passes take signed pitches, the
  // conversions unsigned ones, and each argument address must point to the right type.
  int floatPitchSigned = int(width);
  const float* tmpAIn = tmpA;
  const float* tmpBIn = tmpB;
  const float* tmpCIn = tmpC;

  void* widenArgs[] = {&src, &tmpA, &srcPitch, &floatPitch, &width, &height};
  cudaError_t result = LaunchAndWait(KOVA_Half4ToFloat4Kernel, grid, widenArgs, stream);
  if (result != cudaSuccess) return result;
  void* renderArgs[] = {&tmpAIn, &tmpB, &floatPitchSigned, &floatPitchSigned, &width, &height, &p};
  result = LaunchAndWait(KOVARenderKernel, grid, renderArgs, stream);
  if (result != cudaSuccess) return result;
  void* bloomArgs[] = {&tmpBIn,           &ref,   &tmpC,     &floatPitchSigned, &floatPitchSigned, &width,
                       &height,           &refPitch, &refWidth, &refHeight,     &p};
  result = LaunchAndWait(KOVABloomCompositeKernel, grid, bloomArgs, stream);
  if (result != cudaSuccess) return result;
  void* narrowArgs[] = {&tmpCIn, &dst, &floatPitch, &dstPitch, &width, &height};
  return LaunchAndWait(KOVA_Float4ToHalf4Kernel, grid, narrowArgs, stream);
}

cudaError_t MeasureAPLCUDA(const float* src, int srcPitch, uint32_t width, uint32_t height, float* out,
                           cudaStream_t stream) {
  // Checked before allocating, so this exit has nothing to release.
  if (!out) return cudaErrorInvalidValue;
  float* samples = nullptr;
  cudaError_t result = cudaMalloc(reinterpret_cast<void**>(&samples), kAPLSamples * sizeof(float));
  if (result != cudaSuccess) return result;
  uint32_t samplesX = kAPLSamplesX, samplesY = kAPLSamplesY;
  void* args[] = {&src, &samples, &srcPitch, &width, &height, &samplesX, &samplesY};
  result = LaunchAndWait(KOVAAPLCollectKernel, dim3(1, 1, 1), args, stream);
  float host[kAPLSamples];
  // Copied only after a successful launch and wait, when the samples have been written.
  if (result == cudaSuccess) result = cudaMemcpy(host, samples, sizeof host, cudaMemcpyDeviceToHost);
  // Runs after a failed launch or copy as well, so the buffer is not leaked. Its code is kept
  // apart so that an earlier error is the one reported.
  const cudaError_t freed = cudaFree(samples);
  if (result == cudaSuccess) result = freed;
  if (result != cudaSuccess) return result;
  float sum = 0.0f;
  for (float v : host) sum += v;
  *out = sum / float(kAPLSamples);
  return cudaSuccess;
}

}  // namespace kova
