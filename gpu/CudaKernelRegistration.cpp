// The module's CUDA kernels registered with the runtime stand-in while the module
// is loaded: the stored image (empty without nvcc) and, for each of its seven
// kernels, the host-side name, the bank and its arguments, and the C++ form that
// runs it.
#include <span>

#include "gpu/CudaKernelSymbols.h"
#include "gpu/KernelStandIn.h"
#include "gpu/StoredCudaImage.h"

#define KOVA_DEFINE_CUDA_KERNEL_SYMBOL(name) extern "C" const KovaCudaKernelSymbol name{#name};
KOVA_CUDA_KERNELS(KOVA_DEFINE_CUDA_KERNEL_SYMBOL)
#undef KOVA_DEFINE_CUDA_KERNEL_SYMBOL

namespace kova {
namespace {

#define KOVA_CUDA_KERNEL_SYMBOL_ENTRY(name) &name,
constexpr const KovaCudaKernelSymbol* kCudaKernelSymbols[] = {KOVA_CUDA_KERNELS(KOVA_CUDA_KERNEL_SYMBOL_ENTRY)};
#undef KOVA_CUDA_KERNEL_SYMBOL_ENTRY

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
