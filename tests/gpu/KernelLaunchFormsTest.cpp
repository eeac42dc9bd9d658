// One kernel, three ways in: the C++ argument list, a CUDA parameter bank and a
// compute-shader constant record give the same bytes; the banks and records have
// their fixed sizes, and a wrong name or size runs nothing.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "gpu/KernelStandIn.h"

namespace kova {
namespace {

// A bank written field by field at the offsets of the CUDA layout.
struct Bank {
  // The buffer starts as 0xCD in every byte, so a field that no Put reaches holds a recognisable
  // non-zero pattern instead of a plausible zero.
  std::vector<unsigned char> bytes;
  explicit Bank(size_t size) : bytes(size, 0xCD) {}
  // Copies the value's object bytes to the offset and returns the bank so that calls chain. The
  // width comes from the argument's type: a data pointer takes 8 bytes, an int or uint32_t 4, so a
  // size_t passed by mistake would overwrite the next field. Nothing checks the range: offset +
  // sizeof v must stay within the size given to the constructor. memcpy also allows offsets that
  // are not aligned for T.
  template <typename T>
  Bank& Put(size_t offset, const T& v) {
    std::memcpy(bytes.data() + offset, &v, sizeof v);
    return *this;
  }
};

// With groups of 16 x 16 items, the second column of groups holds 21 - 16 = 5 columns of the frame
// and the second row of groups 18 - 16 = 2 rows.
constexpr uint32_t kFormsW = 21, kFormsH = 18;  // two groups by two, partly filled
// Pitches count pixels, not bytes or floats. Both exceed the width of 21 and they differ from each
// other, so swapping them, or using the width in place of one, changes the bytes written.
constexpr int kFormsSrcPitch = 23, kFormsDstPitch = 25;

// Repeats 97 values from -3.0 to 21.0 in steps of 0.25, all exact in a float. A row is 23 x 4 = 92
// floats, so the cycle does not line up with the rows and a shifted row shows.
std::vector<float> FormsSource() {
  std::vector<float> src(size_t(kFormsSrcPitch) * kFormsH * 4);
  for (size_t k = 0; k < src.size(); ++k) src[k] = 0.25f * float(k % 97) - 3.0f;
  return src;
}
// Field f holds f / 8, so no two fields are equal and a block read at a wrong offset gives the
// kernel different parameters.
KOVAGPUParams FormsBlock() {
  KOVAGPUParams p{};
  for (size_t f = 0; f < KOVA_GPU_PARAMS_FIELD_COUNT; ++f) SetKOVAGPUParamsValue(p, f, float(f) * 0.125f);
  return p;
}

TEST(KernelLaunchForms, RecordsAndBanksHaveTheirSizes) {
  EXPECT_EQ(sizeof(CopyKernelConstants), 16u);
  // Four 4-byte scalars put the 872-byte block at 16, and 16 + 872 = 888.
  EXPECT_EQ(sizeof(RenderKernelConstants), 888u);
  // Seven scalars take 28 bytes and one more 4-byte slot brings the block to 32, giving 32 + 872 =
  // 904. The CUDA bank has no such slot, which is why its block sits at 52 after three pointers
  // and seven scalars.
  EXPECT_EQ(sizeof(BloomKernelConstants), 904u);
  EXPECT_EQ(sizeof(APLKernelConstants), 20u);
  EXPECT_EQ(offsetof(RenderKernelConstants, p), 16u);
  EXPECT_EQ(offsetof(BloomKernelConstants, p), 32u);
  // Banks: pointers 8 bytes, scalars 4, the 872-byte block after them.
  // Render 2 x 8 + 4 x 4 = 32, + 872 = 904; bloom 3 x 8 + 7 x 4 = 52, + 872 = 924;
  // copy 2 x 8 + 4 x 4 = 32; accumulate 2 x 8 + 7 x 4 = 44; APL 2 x 8 + 5 x 4 = 36; conversions 32.
  const struct {
    std::string_view name;
    // A block offset of 0 marks a kernel whose bank has only pointers and scalars, since a real
    // block always comes after the pointers.
    uint32_t bytes, block;
  } want[] = {{"KOVARenderKernel", 904, 32},    {"KOVABloomCompositeKernel", 924, 52},
              {"KOVABlendCopyKernel", 32, 0},   {"KOVABlendAccKernel", 44, 0},
              {"KOVAAPLCollectKernel", 36, 0},  {"KOVA_Half4ToFloat4Kernel", 32, 0},
              {"KOVA_Float4ToHalf4Kernel", 32, 0}};
  const auto banks = StoredCudaKernels();
  // This has to stop the test on a mismatch: the loop below indexes want by the bank's position
  // and would run past its end. It also means that the order of the stored kernels is part of what
  // is checked.
  ASSERT_EQ(banks.size(), std::size(want));
  for (size_t i = 0; i < banks.size(); ++i) {
    EXPECT_EQ(banks[i].name, want[i].name);
    EXPECT_EQ(banks[i].bankBytes, want[i].bytes) << want[i].name;
    EXPECT_EQ(banks[i].blockOffset, want[i].block) << want[i].name;
  }
}

TEST(KernelLaunchForms, RenderFrameIsTheSameThroughArgumentsBankAndRecord) {
  const std::vector<float> src = FormsSource();
  const KOVAGPUParams p = FormsBlock();
  // The size uses the pitch instead of the width, so the four spare pixels at the end of each row
  // take part in the comparisons.
  const size_t outFloats = size_t(kFormsDstPitch) * kFormsH * 4;
  // All three outputs start from the same fill, so the bytes a kernel leaves alone compare equal,
  // and a write into the padding by just one of the launch forms shows.
  std::vector<float> direct(outFloats, 9.0f), viaBank(outFloats, 9.0f), viaRecord(outFloats, 9.0f);
  CpuKOVARenderKernel(src.data(), direct.data(), kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH, p);

  Bank bank(904);
  // The offsets follow the CUDA layout: two pointers at 0 and 8, four scalars from 16 to 31, then
  // the block at 32.
  bank.Put(0, src.data()).Put(8, viaBank.data()).Put(16, kFormsSrcPitch).Put(20, kFormsDstPitch).Put(24, kFormsW).Put(28, kFormsH).Put(32, p);
  ASSERT_TRUE(RunCudaKernelFromBank("KOVARenderKernel", bank.bytes.data(), bank.bytes.size(), 2, 2));

  // A record holds no pointers. The buffers go to the launch call as separate arguments, with
  // nullptr for the second input that this kernel does not have.
  RenderKernelConstants cb{kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH, p};
  ASSERT_TRUE(RunD3D12KernelFromConstants("KOVARenderKernel", &cb, sizeof cb, src.data(), nullptr, viaRecord.data(), 2, 2));

  EXPECT_EQ(0, std::memcmp(direct.data(), viaBank.data(), outFloats * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(direct.data(), viaRecord.data(), outFloats * sizeof(float)));
  // Guards the two comparisons above: if none of the three launches wrote anything, all would
  // still hold 9.0 and compare equal.
  EXPECT_NE(0, std::memcmp(direct.data(), std::vector<float>(outFloats, 9.0f).data(), outFloats * sizeof(float)));
}

TEST(KernelLaunchForms, BloomAndAPLAreTheSameThroughArgumentsBankAndRecord) {
  const std::vector<float> src = FormsSource(), ref = FormsSource();
  const KOVAGPUParams p = FormsBlock();
  const size_t outFloats = size_t(kFormsDstPitch) * kFormsH * 4;
  std::vector<float> direct(outFloats, 9.0f), viaBank(outFloats, 9.0f), viaRecord(outFloats, 9.0f);
  CpuKOVABloomCompositeKernel(src.data(), ref.data(), direct.data(), kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH, kFormsSrcPitch, kFormsW, kFormsH, p);
  Bank bank(924);
  // The reference picture adds a third pointer, which moves the first scalar from 16 to 24.
  bank.Put(0, src.data()).Put(8, ref.data()).Put(16, viaBank.data()).Put(24, kFormsSrcPitch).Put(28, kFormsDstPitch);
  // The second pitch, width and height belong to the reference, which has the source's size here.
  // The block then starts at 52, straight after the seventh scalar.
  bank.Put(32, kFormsW).Put(36, kFormsH).Put(40, kFormsSrcPitch).Put(44, kFormsW).Put(48, kFormsH).Put(52, p);
  ASSERT_TRUE(RunCudaKernelFromBank("KOVABloomCompositeKernel", bank.bytes.data(), 924, 2, 2));
  // The 0 before p fills the eighth 4-byte slot, so that the block starts at 32; without it p
  // would be taken as the initialiser of that slot.
  BloomKernelConstants cb{kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH, kFormsSrcPitch, kFormsW, kFormsH, 0, p};
  ASSERT_TRUE(RunD3D12KernelFromConstants("KOVABloomCompositeKernel", &cb, sizeof cb, src.data(), ref.data(),
                                          viaRecord.data(), 2, 2));
  EXPECT_EQ(0, std::memcmp(direct.data(), viaBank.data(), outFloats * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(direct.data(), viaRecord.data(), outFloats * sizeof(float)));

  // 192 is the 16 x 12 grid passed below, one float per cell. A single 16 x 16 group covers it,
  // hence the 1 x 1 launch.
  std::vector<float> lumaDirect(192, 5.0f), lumaBank(192, 5.0f), lumaRecord(192, 5.0f);
  CpuKOVAAPLCollectKernel(src.data(), lumaDirect.data(), kFormsSrcPitch, kFormsW, kFormsH, 16, 12);
  Bank apl(36);
  apl.Put(0, src.data()).Put(8, lumaBank.data()).Put(16, kFormsSrcPitch).Put(20, kFormsW).Put(24, kFormsH).Put(28, 16u).Put(32, 12u);
  ASSERT_TRUE(RunCudaKernelFromBank("KOVAAPLCollectKernel", apl.bytes.data(), 36, 1, 1));
  APLKernelConstants aplCb{kFormsSrcPitch, kFormsW, kFormsH, 16, 12};
  ASSERT_TRUE(RunD3D12KernelFromConstants("KOVAAPLCollectKernel", &aplCb, sizeof aplCb, src.data(), nullptr,
                                          lumaRecord.data(), 1, 1));
  EXPECT_EQ(0, std::memcmp(lumaDirect.data(), lumaBank.data(), 192 * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(lumaDirect.data(), lumaRecord.data(), 192 * sizeof(float)));

  // The copy is compared through two forms only, because this kernel has no CUDA bank; the last
  // test checks that the bank launch refuses its name.
  std::vector<float> copyDirect(outFloats, 9.0f), copyRecord(outFloats, 9.0f);
  CpuKOVACopyKernel(src.data(), copyDirect.data(), kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH);
  CopyKernelConstants copyCb{kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH};
  ASSERT_TRUE(RunD3D12KernelFromConstants("KOVACopyKernel", &copyCb, sizeof copyCb, src.data(), nullptr,
                                          copyRecord.data(), 2, 2));
  EXPECT_EQ(0, std::memcmp(copyDirect.data(), copyRecord.data(), outFloats * sizeof(float)));
}

// The bank's grid is the launch: one group of 16 x 16 covers only part of a 21 x 18 frame.
TEST(KernelLaunchForms, BankGridBoundsTheItems) {
  const std::vector<float> src = FormsSource();
  std::vector<float> out(size_t(kFormsDstPitch) * kFormsH * 4, 9.0f);
  Bank bank(32);
  bank.Put(0, src.data()).Put(8, out.data()).Put(16, kFormsSrcPitch).Put(20, kFormsDstPitch).Put(24, kFormsW).Put(28, kFormsH);
  ASSERT_TRUE(RunCudaKernelFromBank("KOVABlendCopyKernel", bank.bytes.data(), 32, 1, 1));
  // Pixel (15, 15) is the last one inside the group. In the source it is float (15 x 23 + 15) x 4
  // = 1440, and 1440 % 97 = 82 gives 17.5, which differs from the fill.
  EXPECT_EQ(out[(15 * size_t(kFormsDstPitch) + 15) * 4], src[(15 * size_t(kFormsSrcPitch) + 15) * 4]);
  // One column past the group. The source holds 18.5 here, so 9.0 can only mean that the pixel was
  // not written.
  EXPECT_EQ(out[(15 * size_t(kFormsDstPitch) + 16) * 4], 9.0f);
  // One row past the group, where the source holds 1.25.
  EXPECT_EQ(out[(16 * size_t(kFormsDstPitch) + 0) * 4], 9.0f);
}

TEST(KernelLaunchForms, WrongNameOrSizeRunsNothing) {
  const std::vector<float> src = FormsSource();
  std::vector<float> out(size_t(kFormsDstPitch) * kFormsH * 4, 9.0f);
  Bank bank(32);
  // This bank is complete and valid for KOVABlendCopyKernel, so each refusal below is caused by
  // the one thing that its call changes.
  bank.Put(0, src.data()).Put(8, out.data()).Put(16, kFormsSrcPitch).Put(20, kFormsDstPitch).Put(24, kFormsW).Put(28, kFormsH);
  EXPECT_FALSE(RunCudaKernelFromBank("KOVABlendCopy", bank.bytes.data(), 32, 2, 2));
  EXPECT_FALSE(RunCudaKernelFromBank("KOVABlendCopyKernel", bank.bytes.data(), 31, 2, 2));
  // The size must match exactly, in both directions. The bank owns only 32 bytes, so the refusal
  // has to come before anything is read at the claimed size.
  EXPECT_FALSE(RunCudaKernelFromBank("KOVABlendCopyKernel", bank.bytes.data(), 36, 2, 2));
  EXPECT_FALSE(RunCudaKernelFromBank("KOVABlendCopyKernel", nullptr, 32, 2, 2));
  EXPECT_FALSE(RunCudaKernelFromBank("KOVACopyKernel", bank.bytes.data(), 32, 2, 2));  // a shader, not a CUDA kernel
  CopyKernelConstants cb{kFormsSrcPitch, kFormsDstPitch, kFormsW, kFormsH};
  // The reverse of the case above: a kernel with a CUDA bank is not known to the shader launch,
  // even with a record of a valid size.
  EXPECT_FALSE(RunD3D12KernelFromConstants("KOVABlendCopyKernel", &cb, 16, src.data(), nullptr, out.data(), 2, 2));
  EXPECT_FALSE(RunD3D12KernelFromConstants("KOVACopyKernel", &cb, 20, src.data(), nullptr, out.data(), 2, 2));
  EXPECT_FALSE(RunD3D12KernelFromConstants("KOVACopyKernel", nullptr, 16, src.data(), nullptr, out.data(), 2, 2));
  // One output serves all the refused calls, so a single pass at the end, padding included, covers
  // them all. ASSERT stops at the first changed float instead of reporting up to 1800.
  for (float v : out) ASSERT_EQ(v, 9.0f);
}

}  // namespace
}  // namespace kova
