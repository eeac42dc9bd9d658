// Compiled, not run, by nvcc when it is present: the CUDA view of the GPU
// parameter block has the published size and every field at its published offset,
// and a kernel taking the block by value reads each field by name; the CUDA
// launchers build against the real runtime.
#include <cstddef>

#include "gpu/kernels/KOVA_Shared.h"

static_assert(sizeof(KOVAGPUParams) == 872, "block size");

#define KOVA_EXPECT_OFFSET(name, byte) static_assert(offsetof(KOVAGPUParams, name) == byte, #name);
#include "gpu/GPUParamsExpectedOffsets.inc"
#undef KOVA_EXPECT_OFFSET

__global__ void KOVAParamsEcho(float* values, KOVAGPUParams p) {
#define KOVA_FIELD(name) *values++ = p.name;
#include "gpu/kernels/KOVA_SharedFields.inc"
#undef KOVA_FIELD
}

// The CUDA launchers, the same source as the module's, compile against the real
// runtime together with the kernels they launch.
#include "gpu/CudaLaunchers.cpp"
