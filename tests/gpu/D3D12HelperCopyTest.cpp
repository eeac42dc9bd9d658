// A float frame copied through the DirectX helper by KOVACopyKernel (bind,
// constants, UAV, SRV, dispatch) on the stand-in device keeps every bit, as
// KOVABlendCopyKernel does on the OpenCL device.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "StoredProgramFixture.h"
#include "gpu/D3D12ShaderRecords.h"
#include "gpu/D3D12Transfers.h"
#include "gpu/kernels/KOVA_KernelConstants.h"
#include "platform/d3d12/D3D12StandIn.h"
#include "platform/d3d12/DirectXHelper.h"

namespace kova::test {
namespace {

using namespace kova::d3d12;

// NaN payloads, infinities, signed zero, subnormals and ordinary values.
const uint32_t kCopyBits[] = {0x7FC12345u, 0x7F800001u, 0xFFA00001u, 0x7F800000u, 0xFF800000u, 0x80000000u,
                              0x00000001u, 0x807FFFFFu, 0x3F800000u, 0xC2F6E979u, 0x00000000u, 0x7FFFFFFFu};
// This value is not among kCopyBits, so a padding pixel that gets written, or a picture pixel that
// is missed, differs from what the final loop expects.
constexpr float kCopyCanary = -1234.5f;

TEST_F(StoredProgramTest, HelperCopyKernelKeepsEveryBitAsTheBlendCopyOnOpenCL) {
  // Neither side is a multiple of 16, so the dispatch rounds up to (37 + 15) / 16 = 3 by (19 + 15)
  // / 16 = 2 groups. Those cover 48 by 32 pixels, and the kernel must leave the part outside 37 by
  // 19 alone.
  const uint32_t w = 37, h = 19;
  // Pitches count pixels, not bytes. They differ from each other and from the width, so mixing
  // them up would shift every row after the first.
  const int srcPitch = 40, dstPitch = 48;
  TestFrame src(w, h, srcPitch, kCopyCanary);
  size_t k = 0;
  // k keeps running across rows: a row uses 37 * 4 = 148 values, which is 4 more than a multiple
  // of 12, so neighbouring rows start at different patterns and a row offset error shows.
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < 4; ++c) src.at(x, y)[c] = std::bit_cast<float>(kCopyBits[k++ % std::size(kCopyBits)]);

  TestFrame viaHelper(w, h, dstPitch, kCopyCanary), viaOpenCL(w, h, dstPitch, kCopyCanary);
  ResetStandInD3D12();
  {
    // The inner scope releases the device, context, shader and buffers before the live-object
    // count below is taken.
    Ref<Device> device;
    Ref<CommandQueue> queue;
    ASSERT_EQ(CreateStandInD3D12Device(device.put(), queue.put()), kOk);
    DXContext context;
    ASSERT_TRUE(context.Initialize(device.get(), queue.get()));
    const StoredD3D12Shader& stored = StoredD3D12ShadersAE()[0];
    ShaderObject copy;
    ASSERT_TRUE(context.CreateShaderFromBlobs(stored.shader, stored.rootSignature, copy));
    ASSERT_EQ(copy.name(), "KOVACopyKernel");

    const size_t srcBytes = src.data.size() * 4, dstBytes = viaHelper.data.size() * 4;
    Ref<Resource> srcBuffer, dstBuffer;
    ASSERT_TRUE(CreateDefaultHeapBuffer(device.get(), srcBytes, true, srcBuffer.put()));
    ASSERT_TRUE(CreateDefaultHeapBuffer(device.get(), dstBytes, true, dstBuffer.put()));
    ASSERT_EQ(UploadD3D12Resource(device.get(), queue.get(), srcBuffer.get(), src.data.data(), srcBytes), 0);
    // The destination starts as the canary-filled frame, so the padding read back later shows
    // whether the dispatch touched it.
    ASSERT_EQ(UploadD3D12Resource(device.get(), queue.get(), dstBuffer.get(), viaHelper.data.data(), dstBytes), 0);

    const CopyKernelConstants cb{srcPitch, dstPitch, w, h};
    DXShaderExecution run(&context, &copy, 3);
    ASSERT_TRUE(run.SetConstantBuffer(&cb, sizeof cb));
    ASSERT_TRUE(run.SetUnorderedAccessView(dstBuffer.get(), dstBytes));
    ASSERT_TRUE(run.SetShaderResourceView(srcBuffer.get(), srcBytes));
    ASSERT_TRUE(run.Dispatch((w + 15) / 16, (h + 15) / 16));
    ASSERT_TRUE(ReadBackD3D12Buffer(device.get(), queue.get(), dstBuffer.get(), viaHelper.data.data(), dstBytes));
  }
  EXPECT_EQ(StandInD3D12LiveObjects(), 0);

  ASSERT_EQ(cl_->Run("KOVABlendCopyKernel", w, h, Buf(src.data), Buf(viaOpenCL.data), cl_int(srcPitch),
                     cl_int(dstPitch), cl_uint(w), cl_uint(h)),
            CL_SUCCESS);
  for (TestFrame* out : {&viaHelper, &viaOpenCL})
    for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < uint32_t(dstPitch); ++x)
        for (int c = 0; c < 4; ++c) {
          // The comparison is on bits because a float comparison would reject equal NaNs and
          // accept -0 for +0. Columns 37 to 47 are padding and must still hold the canary.
          const uint32_t want = std::bit_cast<uint32_t>(x < w ? src.at(x, y)[c] : kCopyCanary);
          ASSERT_EQ(std::bit_cast<uint32_t>(out->at(x, y)[c]), want)
              << (out == &viaHelper ? "helper " : "OpenCL ") << x << "," << y << "," << c;
        }
}

}  // namespace
}  // namespace kova::test
