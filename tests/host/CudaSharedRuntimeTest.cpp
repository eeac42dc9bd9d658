// The module and kova-host use one CUDA runtime stand-in: the module registers
// its kernels, when it loads, in the registry the host sees, and forgets them
// when it unloads.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/cuda/CudaStandIn.h"

namespace kova {
namespace {

size_t ModuleKernelImagesSeenByTheHost() {
  size_t n = 0;
  for (const CudaRegisteredImage& image : CudaRegisteredImages())
    n += image.kernels.size() == 7 && image.kernels[0] == "KOVARenderKernel";
  return n;
}

TEST(CudaSharedRuntime, TheModuleRegistersItsKernelsWhereTheHostSeesThem) {
  void* already = dlopen(KOVA_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD);
  const size_t before = ModuleKernelImagesSeenByTheHost();
  void* module = dlopen(KOVA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(module, nullptr) << dlerror();
  EXPECT_EQ(ModuleKernelImagesSeenByTheHost(), already ? before : before + 1);
  // The module's runtime calls resolve to the host's shared library.
  Dl_info where{};
  ASSERT_NE(dladdr(dlsym(module, "cudaMalloc"), &where), 0);
  EXPECT_EQ(dlsym(module, "cudaMalloc"), reinterpret_cast<void*>(&cudaMalloc));
  EXPECT_NE(std::string(where.dli_fname).find("libkova_cudart.so"), std::string::npos) << where.dli_fname;
  dlclose(module);
  if (already) {
    dlclose(already);
  } else if (!dlopen(KOVA_MODULE_PATH, RTLD_NOW | RTLD_NOLOAD)) {
    EXPECT_EQ(ModuleKernelImagesSeenByTheHost(), before) << "unloaded, its kernels are forgotten";
  }
}

}  // namespace
}  // namespace kova
