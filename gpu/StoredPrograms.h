// The GPU programs the module carries. The OpenCL program is the kernel source
// with its includes inlined (generated at build time), stored for the After
// Effects set-up and for the Premiere filter with identical bytes; each view is
// followed by a zero byte.
#pragma once
#include <string_view>

namespace kova {

std::string_view StoredOpenCLSourceAE();
std::string_view StoredOpenCLSourcePremiere();

// What an OpenCL program is built from: this line, then the stored source...
inline constexpr std::string_view kOpenCLSourcePrefix = "#define GF_OPENCL_SUPPORTS_16F 0\n";
// ... with these options.
inline constexpr const char* kOpenCLBuildOptions = "-cl-single-precision-constant -cl-fast-relaxed-math";
// Placed between the prefix and the source, this line keeps the library functions
// for the colour maths too (no host does: the yardstick the native colour maths
// of the hosts' program is measured and tested against).
inline constexpr std::string_view kOpenCLExactColourMathsLine = "#define KOVA_EXACT_COLOUR_MATHS 1\n";

// The OpenCL program's kernels, in the order the hosts create them.
inline constexpr const char* kOpenCLKernelNames[] = {"KOVARenderKernel", "KOVABloomCompositeKernel",
                                                     "KOVABlendCopyKernel", "KOVABlendAccKernel",
                                                     "KOVAAPLCollectKernel"};

}  // namespace kova
