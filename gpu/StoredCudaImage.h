// The CUDA image of the kernel source carried in the module (SASS for sm_75 and
// the compute_75 PTX), and the parameter banks of its seven kernels.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace kova {

// The fatbinary, 8-byte aligned; empty when the module was built without nvcc.
std::span<const uint8_t> StoredCudaFatbinary();

// A kernel of the image with its parameter bank: each argument in order at its
// natural alignment (pointers 8 bytes, scalars 4, the 872-byte block 4-aligned).
struct StoredCudaKernel {
  std::string_view name;
  uint32_t bankBytes;
  uint32_t blockOffset;  // 0: the kernel takes no block
};
// Render, bloom-composite, blend-copy, blend-accumulate, picture-level collect and
// the two half-float conversions.
std::span<const StoredCudaKernel> StoredCudaKernels();

}  // namespace kova
