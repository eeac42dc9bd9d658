// The CUDA runtime stand-in on its own: device memory and its copies, streams,
// launches of a kernel registered by the test (packing, configuration, pending
// errors, threads), the hooks, and leaks.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/cuda/CudaStandIn.h"

namespace kova {
namespace {

// The test's kernels: every item (x, y) of the grid inside width x height stores
// x + 1000 y + add into a frame of uint32 with pitch = width. Bank: frame at 0,
// width 8, height 12, add 16, then a 12-byte record (4-aligned) at 20; 32 bytes.
struct StandInRecord {
  // Three 4-byte words need 4-byte alignment, so the record follows add at offset 20 without
  // padding.
  uint32_t a, b, c;
};
// Offset, size and a flag that is true for the frame alone, the one argument that is a device
// address. The order must match the pointer list in StandInFillLaunch::Run.
constexpr CudaBankArgument kStandInFillArguments[] = {{0, 8, true}, {8, 4, false}, {12, 4, false}, {16, 4, false},
                                                      {20, 12, false}};
// The end of the last argument: 20 + 12. Change it together with the table above.
constexpr uint32_t kStandInFillBank = 32;
// How often each group row ran. The counters are atomic because rows may run on several threads,
// and 64 leaves room beyond the 37 rows of the largest grid used here.
std::array<std::atomic<int>, 64> gStandInRowRuns;

// Runs the group rows from firstRow up to but not including endRow. Different group rows write
// different frame rows, so threads given separate ranges never store to the same element.
bool StandInFillRows(std::string_view, const void* bank, size_t bytes, uint32_t gridX, uint32_t gridY,
                     uint32_t firstRow, uint32_t endRow) {
  // A bank of another size would put the reads below at the wrong offsets, so it is refused before
  // anything is read.
  if (bytes != kStandInFillBank) return false;
  const auto* b = static_cast<const unsigned char*>(bank);
  uint32_t* frame = nullptr;
  uint32_t width = 0, height = 0, add = 0;
  // The bank is plain bytes, so the values are copied out and not read through cast pointers.
  std::memcpy(&frame, b, 8), std::memcpy(&width, b + 8, 4), std::memcpy(&height, b + 12, 4);
  std::memcpy(&add, b + 16, 4);
  for (uint32_t gy = firstRow; gy < endRow; ++gy) {
    if (gy < gStandInRowRuns.size()) ++gStandInRowRuns[gy];
    // Group row gy covers pixel rows gy x 16 to gy x 16 + 15, for example 16 to 31 for gy = 1.
    // Items beyond width or height store nothing, as the grid is rounded up to whole groups.
    for (uint32_t y = gy * 16; y < gy * 16 + 16; ++y)
      for (uint32_t x = 0; x < gridX * 16; ++x)
        if (x < width && y < height) frame[y * width + x] = x + 1000 * y + add;
  }
  return true;
}

// Host-side names of the two test kernels (the same code under two names).
const char kStandInFill = 0, kStandInFillOther = 0;

// The local static registers on the first call and does nothing on later ones, so each test's
// SetUp may call it. The image is unregistered when the program ends.
void RegisterStandInKernels() {
  static const struct Registration {
    int image;
    Registration() {
      const uint8_t bytes[] = {1, 2, 3};
      image = CudaRegisterImage(bytes);
      // A kernel is known by the address of its host-side variable. The contents are irrelevant:
      // both variables hold 0 but have different addresses.
      CudaRegisterKernel(image, &kStandInFill, "StandInFill", kStandInFillBank, kStandInFillArguments,
                         StandInFillRows);
      // The same code under a second name lets a hook aimed at one kernel by name leave the other
      // working.
      CudaRegisterKernel(image, &kStandInFillOther, "StandInFillOther", kStandInFillBank, kStandInFillArguments,
                         StandInFillRows);
    }
    ~Registration() { CudaUnregisterImage(image); }
  } registration;
}

// A launch of a fill kernel with its arguments in place.
struct StandInFillLaunch {
  uint32_t* frame;
  uint32_t width, height, add = 7;
  // The kernel never reads the record; it is there so that a structure has to be packed too.
  StandInRecord record{1, 2, 3};
  cudaError_t Run(const void* kernel, dim3 grid, dim3 block = dim3(16, 16, 1), cudaStream_t stream = nullptr) {
    // Pointers to the members, in the order of kStandInFillArguments. The launch finds each one's
    // size and place from that table, so a swap here would pack the wrong values.
    void* args[] = {&frame, &width, &height, &add, &record};
    return cudaLaunchKernel(kernel, grid, block, args, 0, stream);
  }
};

class CudaStandIn : public ::testing::Test {
 protected:
  // Hooks and the last error outlive a test, so both are cleared before the test body starts.
  void SetUp() override {
    RegisterStandInKernels();
    CudaResetHooks();
    (void)cudaGetLastError();
    // Leaks are judged against this count and not against zero, so allocations made before the
    // test are not blamed on it.
    liveAtStart_ = CudaLiveAllocations();
  }
  void TearDown() override {
    // A hook left active could otherwise go on failing calls after the test that set it.
    CudaResetHooks();
    EXPECT_EQ(CudaLiveAllocations(), liveAtStart_) << "device memory leaked";
    // Streams have no starting count: a test must destroy each one it creates.
    EXPECT_EQ(CudaLiveStreams(), 0u);
  }
  // A device block filled with `fill`.
  void* Device(size_t bytes, unsigned char fill) {
    void* p = nullptr;
    EXPECT_EQ(cudaMalloc(&p, bytes), cudaSuccess);
    const std::vector<unsigned char> pattern(bytes, fill);
    EXPECT_EQ(cudaMemcpy(p, pattern.data(), bytes, cudaMemcpyHostToDevice), cudaSuccess);
    return p;
  }
  static std::vector<unsigned char> Read(const void* device, size_t bytes) {
    std::vector<unsigned char> out(bytes);
    EXPECT_EQ(cudaMemcpy(out.data(), device, bytes, cudaMemcpyDeviceToHost), cudaSuccess);
    return out;
  }
  size_t liveAtStart_ = 0;
};

// A free needs the exact start of a live block. Each refused free leaves the allocation count as
// it was.
TEST_F(CudaStandIn, AllocatesAndRefusesFreesOfWhatItDidNotAllocate) {
  void* p = nullptr;
  ASSERT_EQ(cudaMalloc(&p, 100), cudaSuccess);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 256, 0u);
  EXPECT_EQ(CudaLiveAllocations(), liveAtStart_ + 1);
  int onTheStack = 0;
  EXPECT_EQ(cudaFree(static_cast<char*>(p) + 4), cudaErrorInvalidValue);  // inside, not the start
  EXPECT_EQ(cudaFree(&onTheStack), cudaErrorInvalidValue);                // host memory
  EXPECT_EQ(CudaLiveAllocations(), liveAtStart_ + 1);
  EXPECT_EQ(cudaFree(p), cudaSuccess);
  EXPECT_EQ(cudaFree(p), cudaErrorInvalidValue);  // the second free
  // The error of the second free is kept until it is read. Reading it resets it, so the next call
  // returns success.
  EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidValue);
  EXPECT_EQ(cudaGetLastError(), cudaSuccess);  // read and cleared
  EXPECT_EQ(cudaFree(nullptr), cudaSuccess);
  EXPECT_EQ(cudaMalloc(nullptr, 16), cudaErrorInvalidValue);
}

// The four buffers hold different bytes, so a refused copy that moved anything, in either
// direction, shows up in one of the comparisons.
TEST_F(CudaStandIn, BadCopiesGetTheRuntimesErrorAndChangeNothing) {
  unsigned char* d = static_cast<unsigned char*>(Device(64, 0xAB));
  unsigned char* d2 = static_cast<unsigned char*>(Device(64, 0xCD));
  unsigned char host[128], host2[128];
  std::memset(host, 0x11, sizeof host), std::memset(host2, 0x22, sizeof host2);
  // The overruns miss by a single byte: 8 + 57, 32 + 33 and 1 + 64 are all 65 in a block of 64.
  const struct {
    const char* what;
    void* dst;
    const void* src;
    size_t count;
    cudaMemcpyKind kind;
    cudaError_t want;
  } cases[] = {
      {"host memory as the device destination", host2, host, 8, cudaMemcpyHostToDevice, cudaErrorInvalidValue},
      {"host memory as the device source", host, host2, 8, cudaMemcpyDeviceToHost, cudaErrorInvalidValue},
      {"a copy in past the end", d + 8, host, 57, cudaMemcpyHostToDevice, cudaErrorInvalidValue},
      {"a copy out past the end", host, d, 65, cudaMemcpyDeviceToHost, cudaErrorInvalidValue},
      {"a device copy past the end", d2 + 1, d, 64, cudaMemcpyDeviceToDevice, cudaErrorInvalidValue},
      {"a device copy from past the end", d2, d + 32, 33, cudaMemcpyDeviceToDevice, cudaErrorInvalidValue},
      {"no direction", d, host, 8, cudaMemcpyKind(7), cudaErrorInvalidMemcpyDirection},
  };
  for (bool async : {false, true})
    for (const auto& c : cases) {
      // The blocking and the asynchronous call must refuse the same arguments at once, with no
      // synchronisation needed to see the error.
      const cudaError_t got = async ? cudaMemcpyAsync(c.dst, c.src, c.count, c.kind, nullptr)
                                    : cudaMemcpy(c.dst, c.src, c.count, c.kind);
      EXPECT_EQ(got, c.want) << c.what << (async ? " (async)" : "");
      EXPECT_EQ(cudaGetLastError(), c.want) << c.what;
      EXPECT_EQ(Read(d, 64), std::vector<unsigned char>(64, 0xAB)) << c.what;
      EXPECT_EQ(Read(d2, 64), std::vector<unsigned char>(64, 0xCD)) << c.what;
      EXPECT_EQ(std::vector<unsigned char>(host, host + 128), std::vector<unsigned char>(128, 0x11)) << c.what;
      EXPECT_EQ(std::vector<unsigned char>(host2, host2 + 128), std::vector<unsigned char>(128, 0x22)) << c.what;
    }
  // Up to the very end is inside; the default direction finds the device side itself.
  EXPECT_EQ(cudaMemcpy(d + 8, host, 56, cudaMemcpyHostToDevice), cudaSuccess);
  // Bytes 8 to 63 of the block are 0x11 since the copy above, so reading from 60 gives 0x11 where
  // host2 held 0x22.
  EXPECT_EQ(cudaMemcpy(host2, d + 60, 4, cudaMemcpyDefault), cudaSuccess);
  EXPECT_EQ(host2[0], 0x11);
  EXPECT_EQ(cudaFree(d), cudaSuccess);
  EXPECT_EQ(cudaFree(d2), cudaSuccess);
}

// Rows travel from host to device, to a second device block and back to the host. All four pitches
// differ, so using one in place of another would shift the rows after the first.
TEST_F(CudaStandIn, TwoDimensionalCopiesMoveThePackedRowsOnly) {
  constexpr size_t kWidth = 32, kRows = 4, kDevicePitch = 48, kHostPitch = 40, kBackPitch = 36, kOtherPitch = 64;
  unsigned char* d = static_cast<unsigned char*>(Device(kDevicePitch * kRows, 0xEE));
  unsigned char* other = static_cast<unsigned char*>(Device(kOtherPitch * kRows, 0x55));
  std::vector<unsigned char> src(kHostPitch * kRows);
  for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<unsigned char>(i);
  ASSERT_EQ(cudaMemcpy2DAsync(d, kDevicePitch, src.data(), kHostPitch, kWidth, kRows, cudaMemcpyHostToDevice, nullptr),
            cudaSuccess);
  ASSERT_EQ(cudaMemcpy2DAsync(other, kOtherPitch, d, kDevicePitch, kWidth, kRows, cudaMemcpyDeviceToDevice, nullptr),
            cudaSuccess);
  std::vector<unsigned char> back(kBackPitch * kRows, 0x77);
  ASSERT_EQ(cudaMemcpy2DAsync(back.data(), kBackPitch, other, kOtherPitch, kWidth, kRows, cudaMemcpyDeviceToHost,
                              nullptr),
            cudaSuccess);
  const std::vector<unsigned char> device = Read(d, kDevicePitch * kRows), device2 = Read(other, kOtherPitch * kRows);
  // The source byte at row r, column i is r x 40 + i. The loop runs to the widest pitch, 64, and
  // the conditions keep it inside the narrower buffers. Columns from 32 on must still hold each
  // buffer's own fill.
  for (size_t r = 0; r < kRows; ++r)
    for (size_t i = 0; i < kOtherPitch; ++i) {
      const unsigned char want = static_cast<unsigned char>(r * kHostPitch + i);
      if (i < kDevicePitch) {
        EXPECT_EQ(device[r * kDevicePitch + i], i < kWidth ? want : 0xEE) << r << "," << i;
      }
      EXPECT_EQ(device2[r * kOtherPitch + i], i < kWidth ? want : 0x55) << r << "," << i;
      if (i < kBackPitch) {
        EXPECT_EQ(back[r * kBackPitch + i], i < kWidth ? want : 0x77) << r << "," << i;
      }
    }
  EXPECT_EQ(cudaFree(d), cudaSuccess);
  EXPECT_EQ(cudaFree(other), cudaSuccess);
}

TEST_F(CudaStandIn, TwoDimensionalCopiesRefuseShortPitchesAndOverruns) {
  unsigned char* d = static_cast<unsigned char*>(Device(48 * 4, 0xEE));
  std::vector<unsigned char> host(64 * 8, 0x11);
  // The block has 192 bytes. A fifth row would end at 4 x 48 + 32 = 224, and four rows of 48 at
  // pitch 50 at 3 x 50 + 48 = 198. The last row counts by its width, not its pitch. Two rows 2^33
  // apart would seem to fit if the span were cut to 32 bits.
  const struct {
    const char* what;
    size_t dpitch, spitch, width, height;
    cudaError_t want;
  } cases[] = {
      {"destination pitch below the row", 24, 40, 32, 4, cudaErrorInvalidPitchValue},
      {"source pitch below the row", 48, 31, 32, 4, cudaErrorInvalidPitchValue},
      {"a fifth row past the end", 48, 40, 32, 5, cudaErrorInvalidValue},
      {"rows too wide for the last one", 50, 64, 48, 4, cudaErrorInvalidValue},
      {"rows 8 GiB apart (a 64-bit span)", size_t(1) << 33, 8, 8, 2, cudaErrorInvalidValue},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cudaMemcpy2DAsync(d, c.dpitch, host.data(), c.spitch, c.width, c.height, cudaMemcpyHostToDevice, nullptr),
              c.want)
        << c.what;
    // Refusal comes before the first row is copied, so even the rows that would have fitted are
    // untouched.
    EXPECT_EQ(Read(d, 48 * 4), std::vector<unsigned char>(48 * 4, 0xEE)) << c.what;
  }
  EXPECT_EQ(cudaFree(d), cudaSuccess);
}

TEST_F(CudaStandIn, StreamsAreHandlesThatMustBeAlive) {
  cudaStream_t a = nullptr, b = nullptr;
  ASSERT_EQ(cudaStreamCreate(&a), cudaSuccess);
  ASSERT_EQ(cudaStreamCreate(&b), cudaSuccess);
  EXPECT_NE(a, nullptr);
  EXPECT_NE(a, b);
  // An exact count, which holds because TearDown requires each earlier test to leave no stream
  // behind.
  EXPECT_EQ(CudaLiveStreams(), 2u);
  EXPECT_EQ(cudaStreamSynchronize(a), cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(a), cudaSuccess);
  // A destroyed handle is an error for synchronising, destroying, copying and launching alike, and
  // each call reports it itself.
  EXPECT_EQ(cudaStreamSynchronize(a), cudaErrorInvalidResourceHandle);
  EXPECT_EQ(cudaStreamDestroy(a), cudaErrorInvalidResourceHandle);
  EXPECT_EQ(cudaStreamDestroy(nullptr), cudaErrorInvalidResourceHandle);  // the default stream stays
  unsigned char host[4] = {};
  // The stream is checked even though a host-to-host copy has no need of the device.
  EXPECT_EQ(cudaMemcpyAsync(host, host, 4, cudaMemcpyHostToHost, a), cudaErrorInvalidResourceHandle);
  uint32_t* frame = static_cast<uint32_t*>(Device(4 * 4, 0));
  EXPECT_EQ((StandInFillLaunch{frame, 2, 2}.Run(&kStandInFill, dim3(1, 1, 1), dim3(16, 16, 1), a)),
            cudaErrorInvalidResourceHandle);
  EXPECT_EQ(cudaStreamDestroy(b), cudaSuccess);
  EXPECT_EQ(cudaFree(frame), cudaSuccess);
}

TEST_F(CudaStandIn, LaunchesPackTheArgumentsAtTheirOffsetsAndRunEveryItem) {
  // 19 x 17 items need 2 x 2 groups of 16, which span 32 x 32. The kernel must skip the items
  // outside the frame, or the rows would overwrite one another.
  constexpr uint32_t kW = 19, kH = 17;
  uint32_t* frame = static_cast<uint32_t*>(Device(kW * kH * 4, 0));
  // Recording has to be on before the launch it is meant to capture.
  CudaRecordLaunches(true);
  // The record's twelve bytes all differ, so a wrong offset or word order cannot pass the
  // comparison of the bank.
  StandInFillLaunch launch{frame, kW, kH, 500, {0x01020304u, 0x05060708u, 0x090A0B0Cu}};
  ASSERT_EQ(launch.Run(&kStandInFill, dim3(2, 2, 1)), cudaSuccess);
  const std::vector<CudaEvent> events = CudaRecordedEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, CudaEvent::Kind::Launch);
  EXPECT_EQ(events[0].kernel, "StandInFill");
  EXPECT_EQ(events[0].grid.x, 2u);
  EXPECT_EQ(events[0].block.y, 16u);
  EXPECT_EQ(events[0].stream, nullptr);
  // The bank by hand: the address, 19, 17, 500, then the record's three words.
  std::vector<uint8_t> want(kStandInFillBank, 0);
  // Six words fill bytes 8 to 31 after the 8-byte address, which makes the full 32.
  const uint32_t words[] = {kW, kH, 500, 0x01020304u, 0x05060708u, 0x090A0B0Cu};
  std::memcpy(want.data(), &frame, 8);
  std::memcpy(want.data() + 8, words, sizeof words);
  EXPECT_EQ(events[0].bank, want);
  // Arguments are numbered from 0 in table order, so 3 is add, at offset 16.
  EXPECT_EQ(events[0].Argument<uint32_t>(3), 500u);
  std::vector<uint32_t> out(kW * kH);
  ASSERT_EQ(cudaMemcpy(out.data(), frame, out.size() * 4, cudaMemcpyDeviceToHost), cudaSuccess);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) ASSERT_EQ(out[y * kW + x], x + 1000 * y + 500) << x << "," << y;
  EXPECT_EQ(cudaFree(frame), cudaSuccess);
}

TEST_F(CudaStandIn, ConfigurationErrorsComeBackFromTheLaunchItself) {
  uint32_t* frame = static_cast<uint32_t*>(Device(16 * 16 * 4, 0));
  // Its address was never registered, which makes it an unknown kernel to the launch.
  const int unknownKernel = 0;
  const struct {
    const char* what;
    const void* kernel;
    dim3 grid, block;
    cudaError_t want;
  } cases[] = {
      {"an empty grid", &kStandInFill, dim3(0, 1, 1), dim3(16, 16, 1), cudaErrorInvalidConfiguration},
      {"an empty grid row", &kStandInFill, dim3(1, 0, 1), dim3(16, 16, 1), cudaErrorInvalidConfiguration},
      {"a deep grid", &kStandInFill, dim3(1, 1, 2), dim3(16, 16, 1), cudaErrorInvalidConfiguration},
      {"8 x 8 blocks", &kStandInFill, dim3(1, 1, 1), dim3(8, 8, 1), cudaErrorInvalidConfiguration},
      {"32 x 8 blocks", &kStandInFill, dim3(1, 1, 1), dim3(32, 8, 1), cudaErrorInvalidConfiguration},
      {"deep blocks", &kStandInFill, dim3(1, 1, 1), dim3(16, 16, 2), cudaErrorInvalidConfiguration},
      {"no such kernel", &unknownKernel, dim3(1, 1, 1), dim3(16, 16, 1), cudaErrorInvalidDeviceFunction},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((StandInFillLaunch{frame, 16, 16}.Run(c.kernel, c.grid, c.block)), c.want) << c.what;
    EXPECT_EQ(cudaGetLastError(), c.want) << c.what;
    // A refused launch leaves nothing on the stream, unlike a kernel that fails while running,
    // whose error waits for the next synchronisation.
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess) << c.what << ": nothing is left pending";
  }
  // A fill that ran would have stored at least 7 in each item it reached, so all zeros means none
  // of the launches ran.
  EXPECT_EQ(Read(frame, 16 * 16 * 4), std::vector<unsigned char>(16 * 16 * 4, 0));
  EXPECT_EQ(cudaFree(frame), cudaSuccess);
}

TEST_F(CudaStandIn, KernelErrorsStayPendingOnTheirStreamUntilReported) {
  cudaStream_t s1 = nullptr, s2 = nullptr;
  ASSERT_EQ(cudaStreamCreate(&s1), cudaSuccess);
  ASSERT_EQ(cudaStreamCreate(&s2), cudaSuccess);
  uint32_t* frame = static_cast<uint32_t*>(Device(16 * 16 * 4, 0));
  const std::vector<unsigned char> zeros(16 * 16 * 4, 0);

  // The hook stays active until CudaResetHooks, so a later launch of this kernel in the same test
  // fails as well.
  CudaFailKernelRun("StandInFill", cudaErrorLaunchFailure);
  // The launch reports success although the kernel fails, because a run-time error belongs to the
  // stream and is not known at launch.
  EXPECT_EQ((StandInFillLaunch{frame, 16, 16}.Run(&kStandInFill, dim3(1, 1, 1), dim3(16, 16, 1), s1)), cudaSuccess);
  // Later work on the faulted stream does not run; other streams are not told.
  EXPECT_EQ((StandInFillLaunch{frame, 16, 16}.Run(&kStandInFillOther, dim3(1, 1, 1), dim3(16, 16, 1), s1)),
            cudaSuccess);
  const unsigned char ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_EQ(cudaMemcpyAsync(frame, ones, 16, cudaMemcpyHostToDevice, s1), cudaSuccess);
  // Asking the other stream neither returns the fault nor records it as the last error, so s1
  // still has it to report.
  EXPECT_EQ(cudaStreamSynchronize(s2), cudaSuccess);
  EXPECT_EQ(cudaGetLastError(), cudaSuccess);
  EXPECT_EQ(cudaStreamSynchronize(s1), cudaErrorLaunchFailure);
  EXPECT_EQ(cudaGetLastError(), cudaErrorLaunchFailure);
  // Reporting clears the fault, and the stream can be used again, as the last launch in this test
  // shows.
  EXPECT_EQ(cudaStreamSynchronize(s1), cudaSuccess);  // reported once
  // Neither the failed kernel nor the launch and copy queued after it wrote to the frame.
  EXPECT_EQ(Read(frame, zeros.size()), zeros);

  // An address outside device memory: the launch is accepted, nothing runs, and
  // the next synchronisation reports the illegal address.
  std::vector<uint32_t> host(16 * 16, 0);
  EXPECT_EQ((StandInFillLaunch{host.data(), 16, 16}.Run(&kStandInFillOther, dim3(1, 1, 1), dim3(16, 16, 1), s2)),
            cudaSuccess);
  EXPECT_EQ(host, std::vector<uint32_t>(16 * 16, 0));
  // Synchronising the device collects faults from other streams too: this one was launched on s2.
  EXPECT_EQ(cudaDeviceSynchronize(), cudaErrorIllegalAddress);
  EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);

  // A blocking copy reports a pending error and copies nothing.
  EXPECT_EQ((StandInFillLaunch{frame, 16, 16}.Run(&kStandInFill, dim3(1, 1, 1), dim3(16, 16, 1), s2)), cudaSuccess);
  // The copy names no stream, yet it picks up the fault pending on s2. That also clears it, so the
  // Read below succeeds.
  EXPECT_EQ(cudaMemcpy(frame, ones, 16, cudaMemcpyHostToDevice), cudaErrorLaunchFailure);
  EXPECT_EQ(Read(frame, zeros.size()), zeros);

  // Once the hook is gone the kernel runs.
  CudaResetHooks();
  EXPECT_EQ((StandInFillLaunch{frame, 16, 16}.Run(&kStandInFill, dim3(1, 1, 1), dim3(16, 16, 1), s1)), cudaSuccess);
  EXPECT_EQ(cudaStreamSynchronize(s1), cudaSuccess);
  // The frame was zero until now, so any change proves that the kernel ran once the hook was
  // removed.
  EXPECT_NE(Read(frame, zeros.size()), zeros);
  EXPECT_EQ(cudaStreamDestroy(s1), cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(s2), cudaSuccess);
  EXPECT_EQ(cudaFree(frame), cudaSuccess);
}

TEST_F(CudaStandIn, HooksFailTheNthCallRefuseLaunchesAndTakeTheDeviceAway) {
  void* p[3] = {};
  // The count starts when the hook is set, and the hook fires once: the second allocation fails
  // and the third succeeds.
  CudaFailCall(CudaCall::Malloc, 2, cudaErrorMemoryAllocation);
  EXPECT_EQ(cudaMalloc(&p[0], 16), cudaSuccess);
  EXPECT_EQ(cudaMalloc(&p[1], 16), cudaErrorMemoryAllocation);
  EXPECT_EQ(p[1], nullptr);
  EXPECT_EQ(cudaMalloc(&p[2], 16), cudaSuccess);
  EXPECT_EQ(CudaLiveAllocations(), liveAtStart_ + 2);

  // The first block's 16 bytes are exactly a 2 x 2 frame of 4-byte items.
  uint32_t* frame = static_cast<uint32_t*>(p[0]);
  CudaRefuseLaunch("StandInFill");
  // Unlike CudaFailKernelRun, a refusal comes back from the launch itself, and it matches by name,
  // so the other kernel still runs.
  EXPECT_EQ((StandInFillLaunch{frame, 2, 2}.Run(&kStandInFill, dim3(1, 1, 1))), cudaErrorInvalidConfiguration);
  EXPECT_EQ((StandInFillLaunch{frame, 2, 2}.Run(&kStandInFillOther, dim3(1, 1, 1))), cudaSuccess);

  EXPECT_EQ(cudaSetDevice(0), cudaSuccess);
  EXPECT_EQ(cudaSetDevice(1), cudaErrorInvalidDevice);
  CudaSetNoDevice(true);
  // Starts at -1 so that the check below can tell a count written as 0 from one left alone.
  int count = -1;
  EXPECT_EQ(cudaGetDeviceCount(&count), cudaErrorNoDevice);
  EXPECT_EQ(count, 0);
  void* none = nullptr;
  EXPECT_EQ(cudaMalloc(&none, 16), cudaErrorNoDevice);
  EXPECT_EQ(cudaSetDevice(0), cudaErrorNoDevice);
  // The free is refused and the block stays allocated, so it is freed again further down.
  EXPECT_EQ(cudaFree(p[2]), cudaErrorNoDevice);
  EXPECT_EQ(cudaMemcpy(p[2], p[0], 16, cudaMemcpyDeviceToDevice), cudaErrorNoDevice);
  EXPECT_EQ(cudaStreamSynchronize(nullptr), cudaErrorNoDevice);
  EXPECT_EQ((StandInFillLaunch{frame, 2, 2}.Run(&kStandInFillOther, dim3(1, 1, 1))), cudaErrorNoDevice);
  EXPECT_EQ(cudaGetLastError(), cudaErrorNoDevice);
  // The device must be back before the two frees below, or they would fail and TearDown would
  // report leaks.
  CudaSetNoDevice(false);
  EXPECT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(cudaFree(p[0]), cudaSuccess);
  EXPECT_EQ(cudaFree(p[2]), cudaSuccess);
}

TEST_F(CudaStandIn, EveryGroupRowRunsOnceWhateverTheThreadCount) {
  // 40 columns need 3 groups (48) and 587 rows need 37 (592), so the last group in each direction
  // is only partly inside the frame.
  constexpr uint32_t kW = 40, kH = 37 * 16 - 5;  // 3 x 37 groups
  std::vector<uint32_t> results[2];
  const unsigned threadCounts[] = {1, 8};
  for (int i = 0; i < 2; ++i) {
    // Cleared for each thread count, as the counters add up across launches.
    for (auto& runs : gStandInRowRuns) runs = 0;
    CudaSetThreads(threadCounts[i]);
    uint32_t* frame = static_cast<uint32_t*>(Device(size_t(kW) * kH * 4, 0));
    ASSERT_EQ((StandInFillLaunch{frame, kW, kH}.Run(&kStandInFill, dim3(3, 37, 1))), cudaSuccess);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    // Rows 0 to 36 must have run once. Rows 37 to 63 must still be 0, which catches a range handed
    // out past the grid.
    for (size_t row = 0; row < gStandInRowRuns.size(); ++row)
      EXPECT_EQ(gStandInRowRuns[row].load(), row < 37 ? 1 : 0) << "row " << row << " on " << threadCounts[i];
    results[i].resize(size_t(kW) * kH);
    ASSERT_EQ(cudaMemcpy(results[i].data(), frame, results[i].size() * 4, cudaMemcpyDeviceToHost), cudaSuccess);
    EXPECT_EQ(cudaFree(frame), cudaSuccess);
  }
  EXPECT_EQ(results[0], results[1]);
  // The last item by hand: 39 + 1000 x 586 + 7 = 586046. It shows that the two equal results are
  // also the right ones.
  EXPECT_EQ(results[0].back(), (kW - 1) + 1000 * (kH - 1) + 7);
}

TEST_F(CudaStandIn, DeviceMemoryNeverFreedIsReportedAtExit) {
  // In this style gtest starts the test program afresh for the child, so the threads of earlier
  // launches cannot disturb it. The two leaks happen in the child and do not touch this process's
  // allocation count. The report must say exactly 2, so nothing else may still be allocated in the
  // child when it exits.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Under a leak checker the child also fails its exit code; only the report counts.
  EXPECT_EXIT(
      {
        void* leaked = nullptr;
        (void)cudaMalloc(&leaked, 64);
        (void)cudaMalloc(&leaked, 64);
        std::exit(0);
      },
      [](int) { return true; }, "KOVA CUDA: 2 device allocation\\(s\\) never freed");
}

}  // namespace
}  // namespace kova
