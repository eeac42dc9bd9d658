// The last-frame snapshot: what each publisher stores (channels reversed into
// A, R, G, B bytes, rounded; halves widened; only a row's pixels read, however
// long its pitch), that a refused or failed publication keeps the previous
// frame, that the reader copies nothing before the first one, and that
// publishers and a reader on several threads only ever see whole frames.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "gpu/OpenCLProgram.h"
#include "gpu/SourceFrameSnapshot.h"
#include "platform/cuda/CudaRuntime.h"
#include "platform/cuda/CudaStandIn.h"

namespace kova {
namespace {

// Pixel (x, y) of the test frames: B = 0.25 x, G = 0.25 y, R = 1.5, A = 1. Their
// bytes, floor(min(v, 1) x 255 + 0.5): 0.25 k gives 0, 64, 128, 191 for k = 0..3;
// R and A give 255.
constexpr uint8_t kSnapshotQuarterBytes[4] = {0, 64, 128, 191};
// The half bits of 0.25 k (k = 0..3), 1 and 1.5, each exact in a half.
constexpr uint16_t kSnapshotQuarterHalves[4] = {0x0000, 0x3400, 0x3800, 0x3A00};
constexpr uint16_t kSnapshotHalfOne = 0x3C00, kSnapshotHalfOneAndHalf = 0x3E00;

// A width x height frame (at most 4 x 4) with rows `rowBytes` apart; the padding
// holds bytes that would not convert to the expected ones.
std::vector<uint8_t> SnapshotTestFrame(uint32_t width, uint32_t height, uint64_t rowBytes, bool half) {
  std::vector<uint8_t> frame(rowBytes * height, 0x7F);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* at = frame.data() + y * rowBytes + x * (half ? 8 : 16);
      if (half) {
        const uint16_t bgra[4] = {kSnapshotQuarterHalves[x], kSnapshotQuarterHalves[y], kSnapshotHalfOneAndHalf, kSnapshotHalfOne};
        std::memcpy(at, bgra, sizeof bgra);
      } else {
        const float bgra[4] = {0.25f * float(x), 0.25f * float(y), 1.5f, 1.0f};
        std::memcpy(at, bgra, sizeof bgra);
      }
    }
  return frame;
}

std::vector<uint8_t> SnapshotExpectedPicture(uint32_t width, uint32_t height) {
  std::vector<uint8_t> picture;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      picture.insert(picture.end(), {255, 255, kSnapshotQuarterBytes[y], kSnapshotQuarterBytes[x]});
  return picture;
}

struct SnapshotCopy {
  std::vector<uint8_t> pixels;
  uint32_t width = 0, height = 0, stride = 0;
  bool read = false;
};
SnapshotCopy ReadSnapshotCopy() {
  SnapshotCopy s;
  s.read = ReadSourceFrameSnapshot(s.pixels, s.width, s.height, s.stride);
  return s;
}

void ExpectSnapshotOfTestFrame(uint32_t width, uint32_t height) {
  const SnapshotCopy s = ReadSnapshotCopy();
  ASSERT_TRUE(s.read);
  EXPECT_EQ(s.width, width);
  EXPECT_EQ(s.height, height);
  EXPECT_EQ(s.stride, 4 * width);
  EXPECT_EQ(s.pixels, SnapshotExpectedPicture(width, height));
}

class SourceFrameSnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearSourceFrameSnapshot(); }
  void TearDown() override { ClearSourceFrameSnapshot(); }
};

TEST_F(SourceFrameSnapshotTest, ReaderCopiesNothingBeforeAnyPublication) {
  std::vector<uint8_t> pixels = {1, 2, 3};
  uint32_t width = 7, height = 8, stride = 9;
  EXPECT_FALSE(ReadSourceFrameSnapshot(pixels, width, height, stride));
  EXPECT_EQ(pixels, (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(width, 7u);
  EXPECT_EQ(height, 8u);
  EXPECT_EQ(stride, 9u);
}

// Packed rows and rows padded beyond 16 (8) x width bytes. The host frame ends
// right after the last row's pixels, so reading a whole pitch there would run off it.
TEST_F(SourceFrameSnapshotTest, HostPublisherStoresReversedRoundedBytes) {
  const struct {
    bool half;
    uint64_t rowBytes;
  } cases[] = {{false, 48}, {false, 80}, {true, 24}, {true, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.half ? "16f" : "32f") << " row bytes " << c.rowBytes);
    std::vector<uint8_t> frame = SnapshotTestFrame(3, 4, c.rowBytes, c.half);
    frame.resize(c.rowBytes * 3 + (c.half ? 24 : 48));
    PublishSnapshotHost(frame.data(), int64_t(c.rowBytes), 3, 4, c.half);
    ExpectSnapshotOfTestFrame(3, 4);
    ClearSourceFrameSnapshot();
  }
}

// Each refusal: no source, a side of 0, rows shorter than their pixels.
TEST_F(SourceFrameSnapshotTest, RefusedPublicationKeepsThePreviousFrame) {
  const std::vector<uint8_t> frame = SnapshotTestFrame(2, 2, 32, false);
  PublishSnapshotHost(frame.data(), 32, 2, 2, false);
  const std::vector<uint8_t> other = SnapshotTestFrame(4, 4, 64, false);
  const struct {
    const void* source;
    int64_t rowBytes;
    uint32_t width, height;
    bool half;
  } refusals[] = {{nullptr, 64, 4, 4, false}, {other.data(), 64, 0, 4, false}, {other.data(), 64, 4, 0, false},
                  {other.data(), 63, 4, 4, false}, {other.data(), 31, 4, 4, true}, {other.data(), -64, 4, 4, false}};
  for (const auto& r : refusals) {
    PublishSnapshotHost(r.source, r.rowBytes, r.width, r.height, r.half);
    ExpectSnapshotOfTestFrame(2, 2);
  }
}

// OpenCL (PoCL): the buffer holds exactly (height - 1) pitches and one row of
// pixels, so only a read of the pixels alone succeeds.
TEST_F(SourceFrameSnapshotTest, OpenCLPublisherReadsPaddedRows) {
  OpenCLDevice device;
  OpenCLSession session;
  if (FindFirstOpenCLDevice(&device) != OpenCLDeviceSearch::Found ||
      CreateOpenCLSession(device, &session) != CL_SUCCESS)
    GTEST_SKIP() << "no OpenCL device";
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "16f" : "32f");
    const uint64_t rowBytes = half ? 40 : 72;  // 4 pixels: 32 or 64 bytes of them
    std::vector<uint8_t> frame = SnapshotTestFrame(4, 3, rowBytes, half);
    frame.resize(rowBytes * 2 + (half ? 32 : 64));
    cl_int status = CL_SUCCESS;
    OpenCLMemHandle buffer(clCreateBuffer(session.context.get(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR,
                                          frame.size(), frame.data(), &status));
    ASSERT_EQ(status, CL_SUCCESS);
    EXPECT_TRUE(PublishSnapshotOpenCL(session.queue.get(), buffer.get(), int64_t(rowBytes), 4, 3, half));
    ExpectSnapshotOfTestFrame(4, 3);
    // A pitch that runs past the buffer fails its read and keeps the frame.
    EXPECT_FALSE(PublishSnapshotOpenCL(session.queue.get(), buffer.get(), int64_t(rowBytes) + 16, 4, 3, half));
    ExpectSnapshotOfTestFrame(4, 3);
    EXPECT_FALSE(PublishSnapshotOpenCL(nullptr, buffer.get(), int64_t(rowBytes), 4, 3, half));
    ClearSourceFrameSnapshot();
  }
}

// CUDA (the runtime stand-in, which checks every copy against its allocation):
// on a stream and without one; a failed copy or synchronisation keeps the frame
// and leaves no error state behind.
TEST_F(SourceFrameSnapshotTest, CUDAPublisherReadsPaddedRowsAndClearsErrors) {
  CudaResetHooks();
  cudaStream_t stream = nullptr;
  ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
  const uint64_t rowBytes = 40;  // 4 half pixels: 32 bytes
  std::vector<uint8_t> frame = SnapshotTestFrame(4, 2, rowBytes, true);
  frame.resize(rowBytes + 32);
  void* device = nullptr;
  ASSERT_EQ(cudaMalloc(&device, frame.size()), cudaSuccess);
  ASSERT_EQ(cudaMemcpy(device, frame.data(), frame.size(), cudaMemcpyHostToDevice), cudaSuccess);
  for (void* s : {static_cast<void*>(stream), static_cast<void*>(nullptr)}) {
    ClearSourceFrameSnapshot();
    EXPECT_TRUE(PublishSnapshotCUDA(device, int64_t(rowBytes), 4, 2, true, s));
    ExpectSnapshotOfTestFrame(4, 2);
  }
  const CudaCall failing[] = {CudaCall::Memcpy2DAsync, CudaCall::StreamSynchronize};
  for (const CudaCall call : failing) {
    CudaFailCall(call, 1, cudaErrorInvalidValue);
    EXPECT_FALSE(PublishSnapshotCUDA(device, int64_t(rowBytes), 4, 2, true, stream));
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    ExpectSnapshotOfTestFrame(4, 2);
  }
  EXPECT_FALSE(PublishSnapshotCUDA(device, int64_t(rowBytes) + 8, 4, 2, true, stream));  // beyond the allocation
  ExpectSnapshotOfTestFrame(4, 2);
  CudaResetHooks();
  EXPECT_EQ(cudaFree(device), cudaSuccess);
  EXPECT_EQ(cudaStreamDestroy(stream), cudaSuccess);
}

// Three publishers, each with frames of its own size and value, and a reader:
// every read is one publisher's whole frame (size, stride and every byte agree).
TEST_F(SourceFrameSnapshotTest, ThreadsSeeOnlyWholeFrames) {
  constexpr int kPublishers = 3, kRounds = 200;
  const uint32_t widths[kPublishers] = {5, 9, 16};
  const uint32_t heights[kPublishers] = {7, 3, 11};
  const float values[kPublishers] = {0.0f, 0.5f, 1.0f};
  const uint8_t bytes[kPublishers] = {0, 128, 255};
  std::vector<std::vector<float>> frames(kPublishers);
  for (int p = 0; p < kPublishers; ++p) frames[p].assign(size_t(widths[p]) * heights[p] * 4, values[p]);
  std::atomic<int> running{kPublishers};
  std::vector<std::thread> threads;
  for (int p = 0; p < kPublishers; ++p)
    threads.emplace_back([&, p] {
      for (int round = 0; round < kRounds; ++round)
        PublishSnapshotHost(frames[p].data(), int64_t(widths[p]) * 16, widths[p], heights[p], false);
      running.fetch_sub(1);
    });
  int reads = 0, torn = 0;
  while (running.load() > 0 || reads == 0) {
    const SnapshotCopy s = ReadSnapshotCopy();
    if (!s.read) continue;
    ++reads;
    int p = 0;
    while (p < kPublishers && widths[p] != s.width) ++p;
    if (p == kPublishers || s.height != heights[p] || s.stride != 4 * s.width ||
        s.pixels != std::vector<uint8_t>(size_t(s.width) * s.height * 4, bytes[p]))
      ++torn;
  }
  for (std::thread& t : threads) t.join();
  EXPECT_GT(reads, 0);
  EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace kova
