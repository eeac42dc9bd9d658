// The CUDA launchers: the two render passes on float or half-float frames already
// in device memory, and the average picture level, each waiting for its work on
// the given stream before it returns. Pitches count pixels of the frame's own type,
// sizes pixels. They return the first non-zero code of a launch or a
// synchronisation, else cudaSuccess. The same source builds with nvcc against the
// real runtime and, elsewhere, against the stand-in in platform/cuda/.
#pragma once
#include <cstddef>
#include <cstdint>

#if defined(__CUDACC__)
#include <cuda_runtime.h>
#else
#include "platform/cuda/CudaRuntime.h"
#endif
#include "gpu/kernels/KOVA_Shared.h"

namespace kova {

// Render pass src -> tmp, then bloom-composite tmp (with the reflection `ref`,
// which may be null with zero sizes) -> dst. `params` is copied.
cudaError_t LaunchRenderBloom(const float* src, float* dst, float* tmp, int srcPitch, int dstPitch, int tmpPitch,
                              uint32_t width, uint32_t height, const KOVAGPUParams* params, const float* ref,
                              int refPitch, uint32_t refWidth, uint32_t refHeight, cudaStream_t stream);

// The same for half-float frames (4 halves a pixel, row bytes given): src widened
// into tmpA, rendered into tmpB, composited into tmpC, narrowed into dst; the three
// float frames are width x height with pitch = width.
cudaError_t LaunchRenderHalf(const uint16_t* src, uint16_t* dst, float* tmpA, float* tmpB, float* tmpC,
                             size_t srcRowBytes, size_t dstRowBytes, uint32_t width, uint32_t height,
                             const KOVAGPUParams* params, const float* ref, int refPitch, uint32_t refWidth,
                             uint32_t refHeight, cudaStream_t stream);

// The mean luma of a 16 x 12 sample grid over the frame into *out (untouched on
// failure); cudaErrorInvalidValue (1) for a null out.
cudaError_t MeasureAPLCUDA(const float* src, int srcPitch, uint32_t width, uint32_t height, float* out,
                           cudaStream_t stream);

}  // namespace kova
