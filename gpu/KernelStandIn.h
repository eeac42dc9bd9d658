// The kernel source compiled as C++ into the module (strict float arithmetic, no
// fused multiply-adds): every kernel runs on the CPU with the arguments of its
// GPU form. Frames hold 4 floats per pixel in the stored order (B, G, R, A), half
// frames 4 uint16_t per pixel; pitches count pixels. Each call walks 16 x 16
// groups over its range rounded up to whole groups, as a GPU launch would, and
// items beyond the range write nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "gpu/KOVA_Shared.h"
#include "gpu/StoredCudaImage.h"
#include "gpu/kernels/KOVA_KernelConstants.h"
#include "platform/cuda/CudaStandIn.h"

namespace kova {

void CpuKOVARenderKernel(const float* inSrc, float* outDst, int inSrcPitch, int inDstPitch, uint32_t inWidth,
                         uint32_t inHeight, const KOVAGPUParams& p);
void CpuKOVABloomCompositeKernel(const float* inSrc, const float* inRef, float* outDst, int inSrcPitch,
                                 int inDstPitch, uint32_t inWidth, uint32_t inHeight, int inRefPitch,
                                 uint32_t inRefWidth, uint32_t inRefHeight, const KOVAGPUParams& p);
void CpuKOVABlendCopyKernel(const float* inSrc, float* outDst, int inSrcPitch, int inDstPitch, uint32_t inWidth,
                            uint32_t inHeight);
void CpuKOVABlendAccKernel(const float* inPrev, float* ioAccum, int inPrevPitch, int inAccumPitch, uint32_t inWidth,
                           uint32_t inHeight, float wR, float wG, float wB);
// Range: the inSampW x inSampH sample grid.
void CpuKOVAAPLCollectKernel(const float* inSrc, float* outLuma, int inSrcPitch, uint32_t inSrcW, uint32_t inSrcH,
                             uint32_t inSampW, uint32_t inSampH);
void CpuKOVA_Half4ToFloat4Kernel(const uint16_t* inSrc, float* outDst, uint32_t inSrcPitch, uint32_t inDstPitch,
                                 uint32_t inWidth, uint32_t inHeight);
void CpuKOVA_Float4ToHalf4Kernel(const float* inSrc, uint16_t* outDst, uint32_t inSrcPitch, uint32_t inDstPitch,
                                 uint32_t inWidth, uint32_t inHeight);
void CpuKOVACopyKernel(const float* inSrc, float* outDst, int inSrcPitch, int inDstPitch, uint32_t inWidth,
                       uint32_t inHeight);

// Runs CUDA kernel `name` from a parameter bank (StoredCudaKernels()) of exactly its
// size, with host addresses for its pointers, on a gridX x gridY grid of 16 x 16
// groups. False (and nothing run) for an unknown name, a wrong size or a
// null bank.
bool RunCudaKernelFromBank(std::string_view name, const void* bank, size_t bytes, uint32_t gridX, uint32_t gridY);
// The same for the group rows firstRow .. endRow - 1 of the grid only: rows run
// apart (on several threads) write what one run writes. False also for rows
// beyond the grid.
bool RunCudaKernelFromBankRows(std::string_view name, const void* bank, size_t bytes, uint32_t gridX, uint32_t gridY,
                               uint32_t firstRow, uint32_t endRow);

// The arguments of CUDA kernel `name` in its bank, in order; empty for an unknown name.
std::span<const CudaBankArgument> CudaKernelArguments(std::string_view name);

// Runs compute shader `name` (KOVACopyKernel, KOVARenderKernel,
// KOVABloomCompositeKernel, KOVAAPLCollectKernel) from its constant record `cb`
// with the views t0, t1 (bloom-composite only) and u0 on groupsX x groupsY groups
// of 16 x 16. False (and nothing run) for an unknown name, a record of another
// size or a null record.
bool RunD3D12KernelFromConstants(std::string_view name, const void* cb, size_t bytes, const float* t0, const float* t1,
                                 void* u0, uint32_t groupsX, uint32_t groupsY);

}  // namespace kova
