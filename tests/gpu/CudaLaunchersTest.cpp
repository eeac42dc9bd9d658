// The CUDA launchers through the runtime stand-in: the launches and
// synchronisations they make (the launch record), what they write and leave
// alone, the half-float chain's argument mapping, the picture level, and every
// failure they can meet.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "TwoPassLooks.h"
#include "gpu/CudaLaunchers.h"
#include "gpu/KernelStandIn.h"
#include "gpu/StoredCudaImage.h"
#include "platform/cuda/CudaStandIn.h"

namespace kova {
namespace {

using test::TestFrame;

// Device memory holding a copy of `values`, freed at the end of the test.
template <typename T>
struct DeviceCopy {
  // Stays null if the allocation below fails, and cudaFree accepts a null pointer.
  T* p = nullptr;
  size_t count;
  explicit DeviceCopy(const std::vector<T>& values) : count(values.size()) {
    // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
    // GoogleTest does not allow that in a constructor.
    EXPECT_EQ(cudaMalloc(reinterpret_cast<void**>(&p), count * sizeof(T)), cudaSuccess);
    EXPECT_EQ(cudaMemcpy(p, values.data(), count * sizeof(T), cudaMemcpyHostToDevice), cudaSuccess);
  }
  // Copies declared in a test body are freed before TearDown runs, so they no longer count when
  // the fixture compares live allocations.
  ~DeviceCopy() { EXPECT_EQ(cudaFree(p), cudaSuccess); }
  std::vector<T> Read() const {
    std::vector<T> out(count);
    EXPECT_EQ(cudaMemcpy(out.data(), p, count * sizeof(T), cudaMemcpyDeviceToHost), cudaSuccess);
    return out;
  }
};

// A picture with colour in both directions, pitch `pitch` (padding -3).
TestFrame Picture(uint32_t w, uint32_t h, int pitch) {
  // The pitch counts pixels, not bytes. The loop writes columns below `w` only, so the remaining
  // columns keep -3 and a kernel that read them would give visibly wrong colours.
  TestFrame f(w, h, pitch, -3.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x)
      test::SetRGBA(f, x, y, float(x) / float(w), float(y) / float(h), float((x * 7 + y * 3) % 11) / 10.0f, 1.0f);
  return f;
}

// The base look with bloom, glow, glass reflections and a mask.
KOVAGPUParams Look() {
  // The look is applied on top of the base, so the order matters. The tests need the first entry
  // of FinalLooks to keep bloom and reflection on; one of them asserts a positive reflectivity.
  KOVAGPUParams p = test::TwoPassBase();
  test::FinalLooks()[0].set(p);
  return p;
}

// Names of the accepted launches, in order. A refused launch is recorded with its error and left
// out here, while a kernel that was accepted and failed during its run still counts.
std::vector<std::string> LaunchedKernels(const std::vector<CudaEvent>& events) {
  std::vector<std::string> names;
  for (const CudaEvent& e : events)
    if (e.kind == CudaEvent::Kind::Launch && e.result == cudaSuccess) names.push_back(e.kernel);
  return names;
}

// dim3 has no equality operator, so it becomes a vector that GoogleTest can compare and print.
std::vector<unsigned> Dims(dim3 d) { return {d.x, d.y, d.z}; }

// The block in a recorded launch equals `p`.
bool CarriesBlock(const CudaEvent& e, const KOVAGPUParams& p) {
  // The parameter block is the last kernel argument, passed by value, so its bytes are found in
  // the recorded argument bank at that argument's offset. The size is compared first, which keeps
  // memcmp from running over an argument of another size.
  const auto args = e.arguments;
  return !args.empty() && args.back().bytes == sizeof p &&
         std::memcmp(e.bank.data() + args.back().offset, &p, sizeof p) == 0;
}

// Gives each test clean hooks, an empty error state and a running launch record, then checks that
// the test gave back all the device memory it took.
class CudaLaunchers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Hooks outlive a single test, so they are reset before recording is switched on. The
    // cudaGetLastError call is made for its side effect: it clears an error left by an earlier
    // test.
    CudaResetHooks();
    (void)cudaGetLastError();
    CudaRecordLaunches(true);
    // The baseline is measured rather than taken as zero, so allocations made elsewhere in the
    // process do not count as leaks.
    live_ = CudaLiveAllocations();
  }
  void TearDown() override {
    // Disarms any fault a test left set, even when an ASSERT ended that test early.
    CudaResetHooks();
    EXPECT_EQ(CudaLiveAllocations(), live_) << "device memory leaked";
  }
  size_t live_ = 0;
};

// Looks for the registered image by its first kernel, then compares its bytes and its kernel
// names, in order, with the stored ones.
TEST_F(CudaLaunchers, TheModuleRegistersItsImageAndSevenKernels) {
  const auto stored = StoredCudaFatbinary();
  const auto kernels = StoredCudaKernels();
  bool found = false;
  for (const CudaRegisteredImage& image : CudaRegisteredImages()) {
    // Other images may be registered in the same process. The empty check comes first because
    // kernels[0] is read right after it.
    if (image.kernels.empty() || image.kernels[0] != "KOVARenderKernel") continue;
    found = true;
    EXPECT_EQ(image.image, std::vector<uint8_t>(stored.begin(), stored.end()));
    ASSERT_EQ(image.kernels.size(), 7u);
    for (size_t i = 0; i < kernels.size(); ++i) EXPECT_EQ(image.kernels[i], kernels[i].name);
  }
  // Without this the test would pass when no image matched, since the loop would then check
  // nothing.
  EXPECT_TRUE(found);
}

// 17 is one more than the block side of 16, so each axis needs (17 + 15) / 16 = 2 groups and the
// second is mostly outside the picture. The three pitches 19, 20 and 18 all differ, so an
// exchanged pair shows up in the arguments and in the pixels.
TEST_F(CudaLaunchers, RenderBloomOnA17x17FrameRunsTwoGridsOf2x2AndKeepsThePadding) {
  constexpr uint32_t kSide = 17;
  const TestFrame src = Picture(kSide, kSide, 19), ref = Picture(9, 7, 9);
  // Different fill values for the scratch and the output tell which buffer a stray value came
  // from.
  const std::vector<float> tmpStart(size_t(18) * kSide * 4, -5.0f), dstStart(size_t(20) * kSide * 4, -7.0f);
  DeviceCopy<float> dSrc(src.data), dRef(ref.data), dTmp(tmpStart), dDst(dstStart);
  const KOVAGPUParams p = Look();
  // A stream of its own, not the default null one, so that the events can prove the launcher
  // passes the caller's stream on.
  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
  ASSERT_EQ(LaunchRenderBloom(dSrc.p, dDst.p, dTmp.p, 19, 20, 18, kSide, kSide, &p, dRef.p, 9, 9, 7, stream),
            cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);

  // Each launch is followed by its own synchronisation, so launches sit at indices 0 and 2. The
  // size is asserted because the code below indexes the events directly.
  const std::vector<CudaEvent> events = CudaRecordedEvents();
  ASSERT_EQ(events.size(), 4u);
  const CudaEvent::Kind kinds[] = {CudaEvent::Kind::Launch, CudaEvent::Kind::StreamSynchronize,
                                   CudaEvent::Kind::Launch, CudaEvent::Kind::StreamSynchronize};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].kind, kinds[i]) << i;
    EXPECT_EQ(events[i].stream, stream) << i;
    EXPECT_EQ(events[i].result, cudaSuccess) << i;
  }
  EXPECT_EQ(LaunchedKernels(events), (std::vector<std::string>{"KOVARenderKernel", "KOVABloomCompositeKernel"}));
  for (size_t i : {0, 2}) {
    const CudaEvent& e = events[i];
    EXPECT_EQ(Dims(e.grid), (std::vector<unsigned>{2, 2, 1})) << e.kernel;
    EXPECT_EQ(Dims(e.block), (std::vector<unsigned>{16, 16, 1})) << e.kernel;
    EXPECT_TRUE(CarriesBlock(e, p)) << e.kernel;
  }
  // The render pass goes from source to scratch, so it takes pitches 19 and 18; the bloom pass
  // goes from scratch to output and takes 18 and 20. The launcher's own order is source, output,
  // scratch.
  const CudaEvent& render = events[0];
  EXPECT_EQ(render.Argument<const float*>(0), dSrc.p);
  EXPECT_EQ(render.Argument<float*>(1), dTmp.p);
  EXPECT_EQ(render.Argument<int>(2), 19);
  EXPECT_EQ(render.Argument<int>(3), 18);
  EXPECT_EQ(render.Argument<uint32_t>(4), kSide);
  EXPECT_EQ(render.Argument<uint32_t>(5), kSide);
  const CudaEvent& bloom = events[2];
  EXPECT_EQ(bloom.Argument<const float*>(0), dTmp.p);
  EXPECT_EQ(bloom.Argument<const float*>(1), dRef.p);
  EXPECT_EQ(bloom.Argument<float*>(2), dDst.p);
  const int bloomInts[] = {18, 20, int(kSide), int(kSide), 9, 9, 7};  // pitches, size, ref pitch and size
  for (size_t i = 0; i < std::size(bloomInts); ++i) EXPECT_EQ(bloom.Argument<int>(3 + i), bloomInts[i]) << i;

  // The same two passes on the CPU over the same buffers, padding and all.
  std::vector<float> tmp = tmpStart, dst = dstStart;
  // Both CPU passes start from the same fill values as the device buffers, which lets the
  // comparison cover whole buffers bit for bit.
  CpuKOVARenderKernel(src.data.data(), tmp.data(), 19, 18, kSide, kSide, p);
  CpuKOVABloomCompositeKernel(tmp.data(), ref.data.data(), dst.data(), 18, 20, kSide, kSide, 9, 9, 7, p);
  const std::vector<float> got = dDst.Read();
  EXPECT_EQ(std::memcmp(got.data(), dst.data(), dst.size() * 4), 0);
  // Columns 17 to 19 are checked on their own, because the comparison above would also hold if the
  // CPU and the device both wrote into the padding.
  for (uint32_t y = 0; y < kSide; ++y)
    for (uint32_t x = kSide; x < 20; ++x)
      for (int c = 0; c < 4; ++c) ASSERT_EQ(got[(size_t(y) * 20 + x) * 4 + c], -7.0f) << x << "," << y;
  EXPECT_EQ(dTmp.Read(), tmp);
}

// Half-float bits to float, exactly (test-side, independent of the kernels).
float HalfToFloat(uint16_t h) {
  const int exponent = (h >> 10) & 31, mantissa = h & 1023;
  const float sign = (h & 0x8000) ? -1.0f : 1.0f;
  // Exponent 0 means zero or a subnormal, which has no implied leading one: the smallest, 0x0001,
  // is 2^-24.
  if (exponent == 0) return sign * std::ldexp(float(mantissa), -24);
  if (exponent == 31) return mantissa ? NAN : sign * INFINITY;
  // 0x3C00 has exponent 15 and mantissa 0, giving 1.0; 0x3000 has exponent 12, giving 2^-3 =
  // 0.125.
  return sign * std::ldexp(1.0f + float(mantissa) / 1024.0f, exponent - 15);
}

// Runs the four-kernel chain: widen, render, bloom, narrow. The two row pitches differ from each
// other and from the width, so a mix-up between them is caught.
TEST_F(CudaLaunchers, RenderHalfMapsRowBytesToHalfPitchesAndMatchesTheFloatChain) {
  constexpr uint32_t kW = 21, kH = 13, kSrcPitch = kW + 3, kDstPitch = kW + 5;
  // The largest finite half, 65504. It lies far above the source colours, so padding read as a
  // pixel would upset the result, and it is still an ordinary number to compare.
  constexpr uint16_t kPadding = 0x7BFF;
  std::vector<uint16_t> src(size_t(kSrcPitch) * kH * 4, kPadding);
  TestFrame widened(kW, kH, int(kW), 0.0f);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x)
      for (uint32_t c = 0; c < 4; ++c) {
        // Halves in 0.125 .. 1 for the colour, alpha 1.
        const uint16_t h = c == 3 ? 0x3C00 : uint16_t(0x3000 + (x * 37 + y * 11 + c * 5) % 0x0C00);
        // For x = 1, y = 2, c = 1 the sum is 37 + 22 + 5 = 64, so the half is 0x3040, or (1 +
        // 64/1024) / 8 = 0.1328125. The highest possible value, 0x3BFF, is just below 1.
        src[(size_t(y) * kSrcPitch + x) * 4 + c] = h;
        widened.at(x, y)[c] = HalfToFloat(h);
      }
  const std::vector<uint16_t> dstStart(size_t(kDstPitch) * kH * 4, kPadding);
  // Scratch buffers hold exactly width x height pixels, since the launcher uses the width as their
  // pitch. A larger pitch would run past their end.
  const std::vector<float> scratch(size_t(kW) * kH * 4, -5.0f);
  DeviceCopy<uint16_t> dSrc(src), dDst(dstStart);
  DeviceCopy<float> tmpA(scratch), tmpB(scratch), tmpC(scratch);
  const KOVAGPUParams p = Look();
  // Row pitches are given in bytes here: a pixel is four 16-bit channels, 8 bytes, so the rows are
  // 24 x 8 = 192 and 26 x 8 = 208 bytes.
  ASSERT_EQ(LaunchRenderHalf(dSrc.p, dDst.p, tmpA.p, tmpB.p, tmpC.p, size_t(kSrcPitch) * 8, size_t(kDstPitch) * 8, kW,
                             kH, &p, nullptr, 0, 0, 0, nullptr),
            cudaSuccess);

  const std::vector<CudaEvent> events = CudaRecordedEvents();
  ASSERT_EQ(events.size(), 8u);
  EXPECT_EQ(LaunchedKernels(events), (std::vector<std::string>{"KOVA_Half4ToFloat4Kernel", "KOVARenderKernel",
                                                               "KOVABloomCompositeKernel", "KOVA_Float4ToHalf4Kernel"}));
  for (size_t i = 1; i < 8; i += 2) EXPECT_EQ(events[i].kind, CudaEvent::Kind::StreamSynchronize) << i;
  const CudaEvent &widen = events[0], &render = events[2], &bloom = events[4], &narrow = events[6];
  for (const CudaEvent* e : {&widen, &render, &bloom, &narrow}) {
    // With groups of 16, a width of 21 needs two and a height of 13 needs one.
    EXPECT_EQ(e->grid.x, 2u) << e->kernel;
    EXPECT_EQ(e->grid.y, 1u) << e->kernel;
  }
  // Widen: src (pitch 24 = row bytes / 8) into tmpA (pitch = width).
  EXPECT_EQ(widen.Argument<const uint16_t*>(0), dSrc.p);
  EXPECT_EQ(widen.Argument<float*>(1), tmpA.p);
  const uint32_t widenInts[] = {kSrcPitch, kW, kW, kH};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(widen.Argument<uint32_t>(2 + i), widenInts[i]) << i;
  // Render: tmpA into tmpB, both pitch = width.
  EXPECT_EQ(render.Argument<const float*>(0), tmpA.p);
  EXPECT_EQ(render.Argument<float*>(1), tmpB.p);
  const int renderInts[] = {int(kW), int(kW), int(kW), int(kH)};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(render.Argument<int>(2 + i), renderInts[i]) << i;
  EXPECT_TRUE(CarriesBlock(render, p));
  // Bloom: tmpB into tmpC without a reflection.
  EXPECT_EQ(bloom.Argument<const float*>(0), tmpB.p);
  EXPECT_EQ(bloom.Argument<const float*>(1), nullptr);
  EXPECT_EQ(bloom.Argument<float*>(2), tmpC.p);
  // With no reflection picture, its pitch and size arrive as zeros beside the null pointer.
  const int bloomInts[] = {int(kW), int(kW), int(kW), int(kH), 0, 0, 0};
  for (size_t i = 0; i < std::size(bloomInts); ++i) EXPECT_EQ(bloom.Argument<int>(3 + i), bloomInts[i]) << i;
  EXPECT_TRUE(CarriesBlock(bloom, p));
  // Narrow: tmpC (pitch = width) into dst (pitch 26 = row bytes / 8).
  EXPECT_EQ(narrow.Argument<const float*>(0), tmpC.p);
  EXPECT_EQ(narrow.Argument<uint16_t*>(1), dDst.p);
  const uint32_t narrowInts[] = {kW, kDstPitch, kW, kH};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(narrow.Argument<uint32_t>(2 + i), narrowInts[i]) << i;

  // The float chain on the widened values; the half result agrees to half precision.
  const std::vector<float> want = test::TwoPassStandIn(widened, p);
  const std::vector<uint16_t> got = dDst.Read();
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kDstPitch; ++x)
      for (uint32_t c = 0; c < 4; ++c) {
        const uint16_t h = got[(size_t(y) * kDstPitch + x) * 4 + c];
        // Padding must keep its starting bits. The branch has to leave before `want` is indexed,
        // because that buffer is only kW pixels wide and has no such columns.
        if (x >= kW) {
          ASSERT_EQ(h, kPadding) << "padding at " << x << "," << y;
          continue;
        }
        const float w = want[(size_t(y) * kW + x) * 4 + c];
        // Rounding to the nearest half is off by at most 2^-11 of the value for normal numbers,
        // and by 2^-25, half the subnormal step, close to zero. For 0.75 the bound is about
        // 0.00037.
        ASSERT_NEAR(HalfToFloat(h), w, std::fabs(w) * 0x1p-11f + 0x1p-25f) << x << "," << y << " channel " << c;
      }
}

TEST_F(CudaLaunchers, RenderBloomWithoutAReflectionRenders) {
  const TestFrame src = Picture(24, 18, 24);
  const std::vector<float> blank(src.data.size(), -5.0f);
  DeviceCopy<float> dSrc(src.data), dTmp(blank), dDst(blank);
  const KOVAGPUParams p = Look();
  // Guards the purpose of the test: with reflectivity at zero, a null reflection picture would
  // prove nothing.
  ASSERT_GT(p.reflectivity, 0.0f);
  ASSERT_EQ(LaunchRenderBloom(dSrc.p, dDst.p, dTmp.p, 24, 24, 24, 24, 18, &p, nullptr, 0, 0, 0, nullptr), cudaSuccess);
  EXPECT_EQ(dDst.Read(), test::TwoPassStandIn(src, p));
}

TEST_F(CudaLaunchers, ResultsDoNotDependOnTheThreadCount) {
  const TestFrame src = Picture(45, 40, 47);  // 3 x 3 groups
  const std::vector<float> blank(src.data.size(), -5.0f);
  const KOVAGPUParams p = Look();
  std::vector<float> results[2];
  const unsigned threadCounts[] = {1, 8};
  for (int i = 0; i < 2; ++i) {
    // The thread count is set before the launch, and the buffers live inside the loop, so both
    // runs start from the same fill.
    CudaSetThreads(threadCounts[i]);
    DeviceCopy<float> dSrc(src.data), dTmp(blank), dDst(blank);
    ASSERT_EQ(LaunchRenderBloom(dSrc.p, dDst.p, dTmp.p, 47, 47, 47, 45, 40, &p, nullptr, 0, 0, 0, nullptr),
              cudaSuccess);
    results[i] = dDst.Read();
  }
  ASSERT_EQ(results[0].size(), results[1].size());
  // Compares bits, so even a difference in the last place or in the sign of a zero fails.
  EXPECT_EQ(std::memcmp(results[0].data(), results[1].data(), results[0].size() * 4), 0);
  // Two untouched outputs would also match each other, so this makes sure the kernels wrote
  // something.
  EXPECT_NE(results[0][0], -5.0f);
}

// How a launcher fails: the hooks set, the code it returns and the kernels that ran.
struct LauncherFault {
  const char* what;
  // A plain function pointer, which the captureless lambdas in the tables convert to.
  void (*arm)();
  cudaError_t want;
  // Kernels whose launch was accepted, in order, whether or not their run then succeeded.
  std::vector<std::string> launched;
};

TEST_F(CudaLaunchers, RenderBloomReturnsTheFirstFailureAndGoesNoFurther) {
  // A refused launch leaves its kernel out of the list. A failed run keeps it in, because the
  // launch was accepted and the error came back afterwards. Synchronisations are counted from 1,
  // starting at the reset in the loop.
  const LauncherFault faults[] = {
      {"render refused", [] { CudaRefuseLaunch("KOVARenderKernel"); }, cudaErrorInvalidConfiguration, {}},
      {"bloom refused", [] { CudaRefuseLaunch("KOVABloomCompositeKernel"); }, cudaErrorInvalidConfiguration,
       {"KOVARenderKernel"}},
      {"first synchronisation fails", [] { CudaFailCall(CudaCall::StreamSynchronize, 1, cudaErrorLaunchFailure); },
       cudaErrorLaunchFailure, {"KOVARenderKernel"}},
      {"second synchronisation fails", [] { CudaFailCall(CudaCall::StreamSynchronize, 2, cudaErrorLaunchFailure); },
       cudaErrorLaunchFailure, {"KOVARenderKernel", "KOVABloomCompositeKernel"}},
      {"render run fails", [] { CudaFailKernelRun("KOVARenderKernel", cudaErrorIllegalAddress); },
       cudaErrorIllegalAddress, {"KOVARenderKernel"}},
      {"no device", [] { CudaSetNoDevice(true); }, cudaErrorNoDevice, {}},
  };
  const TestFrame src = Picture(17, 17, 17);
  const std::vector<float> blank(src.data.size(), -5.0f);
  DeviceCopy<float> dSrc(src.data), dTmp(blank), dDst(blank);
  const KOVAGPUParams p = Look();
  for (const LauncherFault& f : faults) {
    // The output is refilled before the fault is armed, so the copy can neither fail nor use up a
    // counted call.
    ASSERT_EQ(cudaMemcpy(dDst.p, blank.data(), blank.size() * 4, cudaMemcpyHostToDevice), cudaSuccess);
    // Each fault needs an empty record and fresh call counts; otherwise launches from the previous
    // row would appear in this one.
    CudaResetHooks();
    CudaRecordLaunches(true);
    f.arm();
    EXPECT_EQ(LaunchRenderBloom(dSrc.p, dDst.p, dTmp.p, 17, 17, 17, 17, 17, &p, nullptr, 0, 0, 0, nullptr), f.want)
        << f.what;
    EXPECT_EQ(LaunchedKernels(CudaRecordedEvents()), f.launched) << f.what;
    // Needed before the output is read back: with the no-device fault still set, that copy could
    // not be relied on.
    CudaResetHooks();
    // Only the bloom pass writes the output. With fewer than two accepted launches it never ran,
    // so the fill must be intact; after a failed second synchronisation the contents are left
    // unchecked.
    if (f.launched.size() < 2) {
      EXPECT_EQ(dDst.Read(), blank) << f.what << ": the output is not written";
    }
  }
  // A host address as the source: the render pass meets an illegal address.
  std::vector<float> host = src.data;
  EXPECT_EQ(LaunchRenderBloom(host.data(), dDst.p, dTmp.p, 17, 17, 17, 17, 17, &p, nullptr, 0, 0, 0, nullptr),
            cudaErrorIllegalAddress);
  // A width of 0 gives 0 groups on that axis, and CUDA rejects a launch with an empty dimension.
  EXPECT_EQ(LaunchRenderBloom(dSrc.p, dDst.p, dTmp.p, 17, 17, 17, 0, 17, &p, nullptr, 0, 0, 0, nullptr),
            cudaErrorInvalidConfiguration);  // an empty grid
  EXPECT_EQ(LaunchRenderBloom(dSrc.p, dDst.p, dTmp.p, 17, 17, 17, 17, 17, nullptr, nullptr, 0, 0, 0, nullptr),
            cudaErrorInvalidValue);
}

// Tries the oversized pitch first as the source row, then as the output row, since each is
// converted separately.
TEST_F(CudaLaunchers, RenderHalfRefusesPitchesBeyondThirtyTwoBits) {
  std::vector<uint16_t> tiny(64, 0);
  std::vector<float> scratch(64, 0.0f);
  DeviceCopy<uint16_t> dSrc(tiny), dDst(tiny);
  DeviceCopy<float> a(scratch), b(scratch), c(scratch);
  const KOVAGPUParams p = Look();
  // Cut to 32 bits, 2^32 + 1 would become a pitch of 1 and look valid, so the launcher has to
  // check before it narrows the value.
  const size_t huge = (size_t(1) << 35) + 8;  // 2^32 + 1 half pixels
  EXPECT_EQ(LaunchRenderHalf(dSrc.p, dDst.p, a.p, b.p, c.p, huge, 32, 4, 4, &p, nullptr, 0, 0, 0, nullptr),
            cudaErrorInvalidPitchValue);
  EXPECT_EQ(LaunchRenderHalf(dSrc.p, dDst.p, a.p, b.p, c.p, 32, huge, 4, 4, &p, nullptr, 0, 0, 0, nullptr),
            cudaErrorInvalidPitchValue);
  // The refusal comes before the first kernel, so neither call leaves an event behind.
  EXPECT_TRUE(CudaRecordedEvents().empty());
}

TEST_F(CudaLaunchers, APLOfOneColourIsItsLuma) {
  // The padding column is black, so a sample taken from it would pull the average below the
  // expected luma.
  TestFrame src(40, 30, 41, 0.0f);
  for (uint32_t y = 0; y < 30; ++y)
    for (uint32_t x = 0; x < 40; ++x) test::SetRGBA(src, x, y, 0.75f, 0.5f, 0.25f, 1.0f);
  DeviceCopy<float> dSrc(src.data);
  float apl = -1.0f;
  ASSERT_EQ(MeasureAPLCUDA(dSrc.p, 41, 40, 30, &apl, nullptr), cudaSuccess);
  // 0.2126 x 0.75 + 0.7152 x 0.5 + 0.0722 x 0.25 = 0.15945 + 0.3576 + 0.01805, to the
  // rounding of 192 additions in single precision (192 x 2^-24 of the value).
  EXPECT_NEAR(apl, 0.5351f, 192 * 0x1p-24f * 0.5351f);
  EXPECT_NE(apl, 0.0f);
  const std::vector<CudaEvent> events = CudaRecordedEvents();
  // One launch and one synchronisation; copying the samples back adds no event to this record.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].kernel, "KOVAAPLCollectKernel");
  EXPECT_EQ(Dims(events[0].grid), (std::vector<unsigned>{1, 1, 1}));
  EXPECT_EQ(Dims(events[0].block), (std::vector<unsigned>{16, 16, 1}));
  const uint32_t ints[] = {41, 40, 30, 16, 12};  // pitch, size, the sample grid
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(events[0].Argument<uint32_t>(2 + i), ints[i]) << i;
  EXPECT_EQ(events[1].kind, CudaEvent::Kind::StreamSynchronize);
  // A null result pointer returns 1, the numeric value of cudaErrorInvalidValue, before anything
  // is launched.
  EXPECT_EQ(MeasureAPLCUDA(dSrc.p, 41, 40, 30, nullptr, nullptr), 1);
  EXPECT_EQ(CudaRecordedEvents().size(), 2u);  // nothing more launched
}

// Fails each step in turn, from allocation through launch, run and synchronisation to the copy
// back, and checks the error, the launches, the result and the live allocations.
TEST_F(CudaLaunchers, APLFreesItsBufferOnEveryRoadAndKeepsOutOnFailure) {
  const LauncherFault faults[] = {
      {"allocation fails", [] { CudaFailCall(CudaCall::Malloc, 1, cudaErrorMemoryAllocation); },
       cudaErrorMemoryAllocation, {}},
      {"launch refused", [] { CudaRefuseLaunch("KOVAAPLCollectKernel"); }, cudaErrorInvalidConfiguration, {}},
      {"run fails", [] { CudaFailKernelRun("KOVAAPLCollectKernel", cudaErrorLaunchFailure); }, cudaErrorLaunchFailure,
       {"KOVAAPLCollectKernel"}},
      {"synchronisation fails", [] { CudaFailCall(CudaCall::StreamSynchronize, 1, cudaErrorIllegalAddress); },
       cudaErrorIllegalAddress, {"KOVAAPLCollectKernel"}},
      {"copy fails", [] { CudaFailCall(CudaCall::Memcpy, 1, cudaErrorIllegalAddress); }, cudaErrorIllegalAddress,
       {"KOVAAPLCollectKernel"}},
  };
  const std::vector<float> grey(size_t(16) * 16 * 4, 0.5f);
  // Allocated and filled before the loop resets the counts, so the first Malloc and the first
  // Memcpy that the faults hit are the launcher's own.
  DeviceCopy<float> dSrc(grey);
  for (const LauncherFault& f : faults) {
    CudaResetHooks();
    CudaRecordLaunches(true);
    f.arm();
    // No average of these grey samples can be negative, so -1 still being there proves the result
    // was not written.
    float apl = -1.0f;
    EXPECT_EQ(MeasureAPLCUDA(dSrc.p, 16, 16, 16, &apl, nullptr), f.want) << f.what;
    EXPECT_EQ(LaunchedKernels(CudaRecordedEvents()), f.launched) << f.what;
    EXPECT_EQ(apl, -1.0f) << f.what;
    EXPECT_EQ(CudaLiveAllocations(), live_ + 1) << f.what << ": only the source is left";
  }
}

}  // namespace
}  // namespace kova
