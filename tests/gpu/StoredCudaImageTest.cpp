// The CUDA image carried in the module (built where nvcc is installed): the seven
// kernels under their plain names, and each kernel's parameter list in the image's
// PTX laying out the same bank as the stand-in reads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <string_view>

#include "gpu/StoredCudaImage.h"

namespace kova {
namespace {

// Bank bytes and block offset from the PTX parameter list of `.entry name(`:
// ".param .u64" is 8 bytes aligned to 8, ".param .u32"/".f32" 4, and
// ".param .align A .b8 x[N]" N bytes aligned to A.
bool BankFromPtx(std::string_view ptx, std::string_view name, uint32_t* bytes, uint32_t* block) {
  const std::string head = ".entry " + std::string(name) + "(";
  const size_t start = ptx.find(head);
  if (start == std::string_view::npos) return false;
  const size_t end = ptx.find(')', start);
  std::string_view params = ptx.substr(start + head.size(), end - start - head.size());
  size_t offset = 0;
  *block = 0;
  for (size_t at = params.find(".param"); at != std::string_view::npos; at = params.find(".param", at + 1)) {
    std::string_view p = params.substr(at, params.find('\n', at) - at);
    size_t size = 0, align = 0;
    if (p.find(".u64") != std::string_view::npos) {
      size = align = 8;
    } else if (p.find(".u32") != std::string_view::npos || p.find(".f32") != std::string_view::npos ||
               p.find(".s32") != std::string_view::npos) {
      size = align = 4;
    } else if (p.find(".b8") != std::string_view::npos) {
      align = std::stoul(std::string(p.substr(p.find(".align") + 7)));
      size = std::stoul(std::string(p.substr(p.find('[') + 1)));
    } else {
      return false;
    }
    offset = (offset + align - 1) / align * align;
    if (size == 872) *block = uint32_t(offset);
    offset += size;
  }
  *bytes = uint32_t(offset);
  return true;
}

// Where a mangled C++ name starts in the image: "_Z" followed by a length digit or
// "N" (a nested name) and a name character; npos when there is none. The machine
// code itself may hold the two bytes "_Z" anywhere.
size_t FindMangledName(std::string_view bytes) {
  auto nameChar = [](char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  for (size_t at = bytes.find("_Z"); at != std::string_view::npos; at = bytes.find("_Z", at + 1)) {
    if (at + 3 >= bytes.size()) break;
    const char lead = bytes[at + 2];
    if (((lead >= '1' && lead <= '9') || lead == 'N') && nameChar(bytes[at + 3])) return at;
  }
  return std::string_view::npos;
}

TEST(StoredCudaImage, HoldsTheSevenKernelsWithTheirBanks) {
#ifndef KOVA_HAVE_CUDA_IMAGE
  EXPECT_TRUE(StoredCudaFatbinary().empty());
  GTEST_SKIP() << "built without nvcc: the module carries no CUDA image";
#else
  const auto image = StoredCudaFatbinary();
  ASSERT_GT(image.size(), 16u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(image.data()) % 8, 0u);
  uint32_t magic = 0;
  std::memcpy(&magic, image.data(), 4);
  EXPECT_EQ(magic, 0xBA55ED50u);  // the fatbinary container's magic
  const std::string_view bytes(reinterpret_cast<const char*>(image.data()), image.size());
  // Render 904 with the block at 32, bloom 924 at 52, then 32, 44, 36, 32, 32 without one.
  const struct {
    const char* name;
    uint32_t bytes, block;
  } want[] = {{"KOVARenderKernel", 904, 32},   {"KOVABloomCompositeKernel", 924, 52},
              {"KOVABlendCopyKernel", 32, 0},  {"KOVABlendAccKernel", 44, 0},
              {"KOVAAPLCollectKernel", 36, 0}, {"KOVA_Half4ToFloat4Kernel", 32, 0},
              {"KOVA_Float4ToHalf4Kernel", 32, 0}};
  const auto table = StoredCudaKernels();
  ASSERT_EQ(table.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    // The SASS carries the plain name (no C++ mangling) as a symbol.
    EXPECT_NE(bytes.find(std::string(want[i].name) + '\0'), std::string_view::npos) << want[i].name;
    uint32_t bank = 0, block = 0;
    ASSERT_TRUE(BankFromPtx(bytes, want[i].name, &bank, &block)) << want[i].name;
    EXPECT_EQ(bank, want[i].bytes) << want[i].name;
    EXPECT_EQ(block, want[i].block) << want[i].name;
    EXPECT_EQ(table[i].name, want[i].name);
    EXPECT_EQ(table[i].bankBytes, want[i].bytes);
    EXPECT_EQ(table[i].blockOffset, want[i].block);
  }
  EXPECT_EQ(FindMangledName(bytes), std::string_view::npos) << "a mangled name in the image";
#endif
}

}  // namespace
}  // namespace kova
