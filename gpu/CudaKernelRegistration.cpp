// The module's CUDA kernels registered with the runtime stand-in while the module
// is loaded: the stored image (empty without nvcc) and, for each of its seven
// kernels, the host-side name, the bank and its arguments, and the C++ form that
// runs it.
#include <span>

#include "gpu/CudaKernelSymbols.h"
#include "gpu/KernelStandIn.h"
#include "gpu/StoredCudaImage.h"

extern "C" {
const KovaCudaKernelSymbol KOVARenderKernel{"KOVARenderKernel"};
const KovaCudaKernelSymbol KOVABloomCompositeKernel{"KOVABloomCompositeKernel"};
const KovaCudaKernelSymbol KOVABlendCopyKernel{"KOVABlendCopyKernel"};
const KovaCudaKernelSymbol KOVABlendAccKernel{"KOVABlendAccKernel"};
const KovaCudaKernelSymbol KOVAAPLCollectKernel{"KOVAAPLCollectKernel"};
const KovaCudaKernelSymbol KOVA_Half4ToFloat4Kernel{"KOVA_Half4ToFloat4Kernel"};
const KovaCudaKernelSymbol KOVA_Float4ToHalf4Kernel{"KOVA_Float4ToHalf4Kernel"};
}

namespace kova {
namespace {

constexpr const KovaCudaKernelSymbol* kCudaKernelSymbols[] = {
    &KOVARenderKernel,    &KOVABloomCompositeKernel, &KOVABlendCopyKernel,      &KOVABlendAccKernel,
    &KOVAAPLCollectKernel, &KOVA_Half4ToFloat4Kernel, &KOVA_Float4ToHalf4Kernel,
};

struct CudaKernelRegistration {
  int image = 0;
  CudaKernelRegistration() {
    image = CudaRegisterImage(StoredCudaFatbinary());
    for (const StoredCudaKernel& kernel : StoredCudaKernels())
      for (const KovaCudaKernelSymbol* symbol : kCudaKernelSymbols)
        if (kernel.name == symbol->name)
          CudaRegisterKernel(image, symbol, kernel.name, kernel.bankBytes, CudaKernelArguments(kernel.name),
                             RunCudaKernelFromBankRows);
  }
  ~CudaKernelRegistration() { CudaUnregisterImage(image); }
};
const CudaKernelRegistration kCudaKernelRegistration;

}  // namespace
}  // namespace kova
