// The host-side names of the module's seven CUDA kernels, whose addresses name
// them to cudaLaunchKernel. Under nvcc the kernels themselves are these names;
// elsewhere each is an object that the CUDA runtime stand-in registers when the
// module loads (gpu/CudaKernelRegistration.cpp).
#pragma once

#if !defined(__CUDACC__)
struct KovaCudaKernelSymbol {
  const char* name;
};
extern "C" {
extern const KovaCudaKernelSymbol KOVARenderKernel;
extern const KovaCudaKernelSymbol KOVABloomCompositeKernel;
extern const KovaCudaKernelSymbol KOVABlendCopyKernel;
extern const KovaCudaKernelSymbol KOVABlendAccKernel;
extern const KovaCudaKernelSymbol KOVAAPLCollectKernel;
extern const KovaCudaKernelSymbol KOVA_Half4ToFloat4Kernel;
extern const KovaCudaKernelSymbol KOVA_Float4ToHalf4Kernel;
}
#endif
