// The C++ dialect of the kernel source, compiled here. The standard headers the
// kernel vocabulary relies on come first; the kernels then land in namespace kova.
#include "gpu/KernelStandIn.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "engine/base/FloatToInt.h"

namespace kova {
#include "gpu/kernels/KOVA_Kernel.h"

// RunD3D12KernelFromConstants compares a record's byte count with these sizes and copies it raw,
// so the layouts must not drift. The block's 218 floats take 872 bytes: 16 + 872 = 888 for the
// render record, 32 + 872 = 904 for the bloom record.
static_assert(sizeof(CopyKernelConstants) == 16);
static_assert(sizeof(RenderKernelConstants) == 888 && offsetof(RenderKernelConstants, p) == 16);
static_assert(sizeof(BloomKernelConstants) == 904 && offsetof(BloomKernelConstants, p) == 32);
static_assert(sizeof(APLKernelConstants) == 20);

namespace {

// Bounds the listing alone: with more arguments the offsets would still be right, but the list
// would end early.
constexpr size_t kMaxBankArguments = 12;

// Walks a bank argument by argument: each at its alignment, copied out. Measuring
// (a null bank) also lists the arguments.
struct BankReader {
  const unsigned char* bank = nullptr;  // null: only measure
  // After the last Take this is the end of the last argument, hence the bank's size without tail
  // padding.
  size_t offset = 0;
  // Stays 0 for a kernel that takes no parameter block.
  size_t blockOffset = 0;
  CudaBankArgument arguments[kMaxBankArguments] = {};
  size_t argumentCount = 0;
  template <typename T>
  void Take(T& value) {
    // Rounds up to the next multiple of the alignment: at offset 20 an 8-byte pointer moves to (20
    // + 7) / 8 * 8 = 24.
    offset = (offset + alignof(T) - 1) / alignof(T) * alignof(T);
    if constexpr (std::is_same_v<T, KOVAGPUParams>) blockOffset = offset;
    if (bank) {
      // Copied as bytes, so the caller's bank needs no alignment of its own.
      std::memcpy(&value, bank + offset, sizeof(T));
    } else if (argumentCount < kMaxBankArguments) {
      arguments[argumentCount++] = {uint32_t(offset), uint32_t(sizeof(T)), std::is_pointer_v<T>};
    }
    offset += sizeof(T);
  }
};

// Declares a local named like the argument, with const and reference stripped so that Take can
// fill it; the launch then passes these locals by name. Expects a `reader` in scope.
#define KOVA_BANK_TAKE(type, name) \
  std::remove_cvref_t<type> name{}; \
  reader.Take(name);
// Reads kernel `kname`'s arguments from `bank` (or only measures, with a null
// bank) and, with a bank, runs the group rows firstRow .. endRow - 1 of a grid
// gridX groups wide.
#define KOVA_BANK_RUNNER(kname)                                                                        \
  BankReader Bank_##kname(const unsigned char* bank, uint32_t gridX, uint32_t firstRow, uint32_t endRow) { \
    BankReader reader{bank};                                                                           \
    KOVA_ARGS_##kname(KOVA_BANK_TAKE, KOVA_NOTHING) if (bank)                                          \
        Cpu##kname##OnGroupRows(gridX, firstRow, endRow, KOVA_ARGS_##kname(KOVA_PASS, KOVA_COMMA));    \
    return reader;                                                                                     \
  }
// A runner is reachable by name only through its row in kBankKernels, so a new kernel needs both.
KOVA_BANK_RUNNER(KOVARenderKernel)
KOVA_BANK_RUNNER(KOVABloomCompositeKernel)
KOVA_BANK_RUNNER(KOVABlendCopyKernel)
KOVA_BANK_RUNNER(KOVABlendAccKernel)
KOVA_BANK_RUNNER(KOVAAPLCollectKernel)
KOVA_BANK_RUNNER(KOVA_Half4ToFloat4Kernel)
KOVA_BANK_RUNNER(KOVA_Float4ToHalf4Kernel)
#undef KOVA_BANK_RUNNER
#undef KOVA_BANK_TAKE

using BankRunner = BankReader (*)(const unsigned char*, uint32_t, uint32_t, uint32_t);
struct BankKernel {
  std::string_view name;
  BankRunner run;
};
// A row's index here is also its index in BankTable's entries and layouts.
constexpr BankKernel kBankKernels[] = {
    {"KOVARenderKernel", Bank_KOVARenderKernel},
    {"KOVABloomCompositeKernel", Bank_KOVABloomCompositeKernel},
    {"KOVABlendCopyKernel", Bank_KOVABlendCopyKernel},
    {"KOVABlendAccKernel", Bank_KOVABlendAccKernel},
    {"KOVAAPLCollectKernel", Bank_KOVAAPLCollectKernel},
    {"KOVA_Half4ToFloat4Kernel", Bank_KOVA_Half4ToFloat4Kernel},
    {"KOVA_Float4ToHalf4Kernel", Bank_KOVA_Float4ToHalf4Kernel},
};
constexpr size_t kBankKernelCount = std::size(kBankKernels);

// The banks measured from the argument lists that the CUDA build compiles.
struct BankTable {
  StoredCudaKernel entries[kBankKernelCount];
  BankReader layouts[kBankKernelCount];
  BankTable() {
    // A null bank makes the runner skip the kernel call, so the zero grid is never walked.
    for (size_t i = 0; i < kBankKernelCount; ++i) {
      layouts[i] = kBankKernels[i].run(nullptr, 0, 0, 0);
      // The size ends with the last argument: an 8-byte pointer followed by one 4-byte number
      // would give 12, not 16.
      entries[i] = {kBankKernels[i].name, uint32_t(layouts[i].offset), uint32_t(layouts[i].blockOffset)};
    }
  }
};
const BankTable& Banks() {
  // Built on the first call, once even when several threads arrive together, and read-only
  // afterwards, so row ranges can run in parallel against it.
  static const BankTable table;
  return table;
}

// A constant record copied into its own storage, then one shader run.
template <typename Constants, void (*Shader)(uint, uint, const Constants&, const float*, const float*, float*)>
void RunShader(const void* cb, const float* t0, const float* t1, void* u0, uint32_t groupsX, uint32_t groupsY) {
  Constants record;
  // The untyped record may lie at any address; the copy gives the shader a properly aligned
  // object.
  std::memcpy(&record, cb, sizeof record);
  Shader(groupsX, groupsY, record, t0, t1, static_cast<float*>(u0));
}
struct ShaderKernel {
  std::string_view name;
  // RunShader copies the whole record without knowing the buffer's length, so this is compared
  // with the caller's size first.
  size_t constantBytes;
  void (*run)(const void*, const float*, const float*, void*, uint32_t, uint32_t);
};
constexpr ShaderKernel kShaderKernels[] = {
    {"KOVACopyKernel", sizeof(CopyKernelConstants), RunShader<CopyKernelConstants, CpuKOVACopyKernelShader>},
    {"KOVARenderKernel", sizeof(RenderKernelConstants),
     RunShader<RenderKernelConstants, CpuKOVARenderKernelShader>},
    {"KOVABloomCompositeKernel", sizeof(BloomKernelConstants),
     RunShader<BloomKernelConstants, CpuKOVABloomCompositeKernelShader>},
    {"KOVAAPLCollectKernel", sizeof(APLKernelConstants),
     RunShader<APLKernelConstants, CpuKOVAAPLCollectKernelShader>},
};

}  // namespace

std::span<const StoredCudaKernel> StoredCudaKernels() { return Banks().entries; }

std::span<const CudaBankArgument> CudaKernelArguments(std::string_view name) {
  for (size_t i = 0; i < kBankKernelCount; ++i)
    if (kBankKernels[i].name == name) return {Banks().layouts[i].arguments, Banks().layouts[i].argumentCount};
  return {};
}

bool RunCudaKernelFromBankRows(std::string_view name, const void* bank, size_t bytes, uint32_t gridX, uint32_t gridY,
                               uint32_t firstRow, uint32_t endRow) {
  // endRow is exclusive: with gridY 8, the calls 0 to 4 and 4 to 8 cover the grid once. An empty
  // range passes this test.
  if (!bank || firstRow > endRow || endRow > gridY) return false;
  for (size_t i = 0; i < kBankKernelCount; ++i) {
    if (kBankKernels[i].name != name) continue;
    // The reader has no bounds check of its own, so a shorter bank would be read past its end.
    if (bytes != Banks().entries[i].bankBytes) return false;
    kBankKernels[i].run(static_cast<const unsigned char*>(bank), gridX, firstRow, endRow);
    return true;
  }
  return false;
}

bool RunCudaKernelFromBank(std::string_view name, const void* bank, size_t bytes, uint32_t gridX, uint32_t gridY) {
  return RunCudaKernelFromBankRows(name, bank, bytes, gridX, gridY, 0, gridY);
}

bool RunD3D12KernelFromConstants(std::string_view name, const void* cb, size_t bytes, const float* t0, const float* t1,
                                 void* u0, uint32_t groupsX, uint32_t groupsY) {
  if (!cb) return false;
  for (const ShaderKernel& shader : kShaderKernels) {
    if (shader.name != name) continue;
    if (bytes != shader.constantBytes) return false;
    shader.run(cb, t0, t1, u0, groupsX, groupsY);
    return true;
  }
  return false;
}

}  // namespace kova
