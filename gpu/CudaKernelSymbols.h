// The host-side names of the module's seven CUDA kernels, whose addresses name
// them to cudaLaunchKernel. Under nvcc the kernels themselves are these names;
// elsewhere each is an object that the CUDA runtime stand-in registers when the
// module loads (gpu/CudaKernelRegistration.cpp).
#pragma once

#if !defined(__CUDACC__)
struct KovaCudaKernelSymbol {
  const char* name;
};
// The seven kernels, for declarations and tables.
#define KOVA_CUDA_KERNELS(X)                                                                            \
  X(KOVARenderKernel) X(KOVABloomCompositeKernel) X(KOVABlendCopyKernel) X(KOVABlendAccKernel)          \
  X(KOVAAPLCollectKernel) X(KOVA_Half4ToFloat4Kernel) X(KOVA_Float4ToHalf4Kernel)
#define KOVA_DECLARE_CUDA_KERNEL_SYMBOL(name) extern "C" const KovaCudaKernelSymbol name;
KOVA_CUDA_KERNELS(KOVA_DECLARE_CUDA_KERNEL_SYMBOL)
#undef KOVA_DECLARE_CUDA_KERNEL_SYMBOL
#endif
