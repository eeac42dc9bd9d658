// The editing host's CPU fallback on PoCL (OpenCL), the CUDA runtime stand-in
// and the Direct3D 12 stand-in: the destination holds the CPU render of the
// unpacked source repacked (b / 255, halves truncated) with its padding
// untouched, the timing and success lines are written; every failure inside it
// (read, upload, the CPU render) logs its message and ends in the passthrough;
// and the render's rungs that reach it ("GPU Rendering" off, a 16f frame on
// OpenCL) write their lines and, on OpenCL, publish the source.
#include "support/PrFilterTestHost.h"

namespace kova {
namespace {

// 32f and 16f frames whose rows are padded, the two sides apart.
TEST_F(PrCPUFallbackTest, OpenCLFrameIsTheCPURenderRepackedWithPaddingUntouched) {
  test::PrPoclDevice pocl;
  if (!pocl.ok) GTEST_SKIP() << "no OpenCL device";
  PrGPUDeviceInfo info = pocl.Info();
  info.outContextHandle = nullptr;  // no program to build: the fallback needs none
  KOVAPrGPUFilter* filter = Create(info);
  ASSERT_NE(filter, nullptr);
  info.outContextHandle = pocl.session.context.get();  // the suite's memory wants the context
  // The filter was created from an info without a context, while the host now answers with the
  // real one. The order matters: setting the context before Create would hand the filter a context
  // to build a program in.
  g_fallbackHost.device = info;
  const FallbackMemory memory = PoclMemory(pocl);
  const uint32_t w = 37, h = 21;
  const PrGPUFilterRenderParams params{5 * 30000, 5 * 30000 + 1001, 1.0f, 1.0f, 1001};
  for (const bool half : {false, true}) {
    SCOPED_TRACE(half ? "16f" : "32f");
    // A pixel is 8 bytes in 16f and 16 in 32f. For 32f the rows are 37 x 16 + 24 = 616 and 592 +
    // 40 = 632 bytes, neither a whole number of pixels (616 / 16 = 38.5), so a stride turned into
    // pixels along the way would shear the picture.
    const uint64_t srcRowBytes = w * (half ? 8 : 16) + 24, dstRowBytes = w * (half ? 8 : 16) + 40;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, half, srcRowBytes);
    // The fill marks the padding: those bytes have to come back as 0xC3.
    const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0xC3);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    ASSERT_TRUE(src && dst);
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), half),
              kFallbackOk);
    // The original destination rows go into Expected too, so the comparison runs over whole rows,
    // padding included, and not just over the pixels.
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, srcRowBytes, destination, dstRowBytes, w, h, half));
    memory.free(src);
    memory.free(dst);
    const std::vector<std::string> lines = FallbackLogLines(folder_, kPrGPULogName);
    // Needed before the index below, since size() - 2 wraps round for a shorter list.
    ASSERT_GE(lines.size(), 2u);
    // The timing line comes just before the success line, which closes the log.
    const std::string& perf = lines[lines.size() - 2];
    // rfind from position 0 compares the start of the line only; the time after "total=" changes
    // from run to run.
    EXPECT_EQ(perf.rfind(std::string("FallbackPerf[OpenCL] 37x21 ") + (half ? "16f" : "32f") + " total=", 0), 0u)
        << perf;
    // This frame's APL is not measured on OpenCL, at either depth, and the line reports 0.25 with
    // measured=0.
    EXPECT_NE(perf.find(" apl=0.2500 measured=0"), std::string::npos) << perf;
    EXPECT_EQ(lines.back(), "RenderCPUFallback(OpenCL): success");
    EXPECT_EQ(FallbackLogLines(folder_, kGPUBackendLogName).back(),
              std::string("host=Premiere phase=render framework=OpenCL gpu=1 path=cpu-fallback surface=") +
                  (half ? "16f" : "32f") + " size=37x21 status=0 detail=cpu_fallback_success");
  }
}

// A CUDA stream and Direct3D 12 buffers: the same picture as the CPU render
// gives, and on Direct3D 12 a 32f frame's APL measured first.
TEST_F(PrCPUFallbackTest, CUDAAndDirect3D12FramesAreTheCPURenderRepacked) {
  const uint32_t w = 19, h = 12;
  const PrGPUFilterRenderParams params{7 * 30000, 7 * 30000 + 1001, 1.0f, 1.0f, 1001};
  {
    SCOPED_TRACE("CUDA 16f");
    FallbackCuda cuda;
    KOVAPrGPUFilter* filter = Create(cuda.info);
    // Here the source rows are the longer ones, 152 + 16 = 168 bytes against 160, the opposite of
    // the OpenCL test, so a copy that uses one stride for both sides fails in at least one of
    // them.
    const uint64_t srcRowBytes = w * 8 + 16, dstRowBytes = w * 8 + 8;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, true, srcRowBytes);
    const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0x5A);
    const FallbackMemory memory = CudaMemory();
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), true),
              kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, srcRowBytes, destination, dstRowBytes, w, h, true));
    EXPECT_EQ(FallbackLogLines(folder_, kPrGPULogName).back(), "RenderCPUFallback(CUDA): success");
    memory.free(src);
    memory.free(dst);
    // The next block creates its filter in the same instance_, so this one has to be disposed of
    // first.
    table_.DisposeInstance(&instance_);
  }
  {
    SCOPED_TRACE("Direct3D 12 32f");
    FallbackD3D12 d3d;
    KOVAPrGPUFilter* filter = Create(d3d.info);
    // 19 x 16 + 32 = 336 bytes, a whole 21 pixels, because the APL measurement below takes its
    // pitch in pixels.
    const uint64_t srcRowBytes = w * 16 + 32, dstRowBytes = w * 16 + 16;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, false, srcRowBytes);
    // Direct3D 12 writes whole rows of the resource: the destination's padding comes back zero.
    const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0);
    const FallbackMemory memory = d3d.Memory();
    void* src = memory.make(source);
    // The buffer starts as 0x77 while the expected rows start as zero, so zeros read back from the
    // padding were really written there.
    void* dst = memory.make(std::vector<uint8_t>(destination.size(), 0x77));
    float apl = 0.25f;
    // Measures the same source separately to learn the value that the fallback should find. It
    // goes into Expected through the last argument, which the frames without a measurement leave
    // out.
    ASSERT_TRUE(MeasureAPLDirectX(&kFallbackDeviceSuite, 0, d3d.device.get(), d3d.queue.get(),
                                  static_cast<d3d12::Resource*>(src), int(srcRowBytes / 16), int(w), int(h), apl));
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), false),
              kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, srcRowBytes, destination, dstRowBytes, w, h, false, &apl));
    const std::vector<std::string> lines = FallbackLogLines(folder_, kPrGPULogName);
    char aplText[32];
    // Formatted with the four decimals of the log line, so the texts can be compared directly.
    std::snprintf(aplText, sizeof aplText, " apl=%.4f measured=1", double(apl));
    EXPECT_NE(lines[lines.size() - 2].find(aplText), std::string::npos) << lines[lines.size() - 2];
    EXPECT_EQ(lines.back(), "RenderCPUFallback(DirectX): success");
    memory.free(src);
    memory.free(dst);
    table_.DisposeInstance(&instance_);
    // Runs after the instance is disposed of and while d3d, a local of this block, still holds the
    // device and the queue.
    ReleasePrGPUDevices();
  }
}

// One failure inside the fallback, armed by `arm` and cleared by `disarm`: its
// message, then the passthrough (the destination holds the source's rows, the
// result is the passthrough's 0).
struct FallbackFailure {
  const char* message;
  // arm runs just before the fallback call and disarm just after it. Both must leave nothing set
  // for the next entry, because one filter serves the whole list.
  std::function<void()> arm, disarm;
};
void ExpectFailuresPassThrough(KOVAPrGPUFilter* filter, const FallbackMemory& memory, bool half,
                               const std::filesystem::path& folder, std::initializer_list<FallbackFailure> failures) {
  const uint32_t w = 8, h = 5;
  // The destination has no padding and the source has 16 bytes per row, so for 32f the strides are
  // 144 and 128. A passthrough that copied the frame as one block would go wrong from the second
  // row on.
  const uint64_t packed = w * (half ? 8 : 16), srcRowBytes = packed + 16, dstRowBytes = packed;
  const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, half, srcRowBytes);
  const std::vector<uint8_t> destination(size_t(dstRowBytes) * h, 0x11);
  // The expected result, built row by row. As a destination row is exactly the packed pixels, none
  // of the 0x11 fill survives.
  std::vector<uint8_t> passed = destination;
  for (uint32_t y = 0; y < h; ++y)
    std::memcpy(passed.data() + y * dstRowBytes, source.data() + y * srcRowBytes, size_t(dstRowBytes));
  const PrGPUFilterRenderParams params{0, 1001, 1.0f, 1.0f, 1001};
  for (const FallbackFailure& f : failures) {
    SCOPED_TRACE(f.message);
    // Fresh buffers for every failure, so the rows passed through by an earlier entry cannot
    // satisfy this one.
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    // Armed after the buffers are made and cleared before they are read back, so the failure can
    // only strike inside the fallback.
    f.arm();
    // The result is still kFallbackOk: to the host a failure inside the fallback looks like a
    // finished frame, and only the log tells them apart.
    EXPECT_EQ(filter->RenderCPUFallback(&params, src, dst, int64_t(srcRowBytes), int64_t(dstRowBytes), int(w),
                                        int(h), half),
              kFallbackOk);
    f.disarm();
    EXPECT_EQ(memory.read(dst, destination.size()), passed);
    // The failure's message must be the last line, so the passthrough may not write a line of its
    // own to this log after it.
    EXPECT_EQ(FallbackLogLines(folder, kPrGPULogName).back(), f.message);
    memory.free(src);
    memory.free(dst);
  }
}

TEST_F(PrCPUFallbackTest, EachFailureEndsInThePassthrough) {
  // The environment belongs to the whole process, so the variable must be unset again or later
  // renders would fail as well.
  const auto failRender = [] { setenv(kPrFailCPURenderVariable, "1", 1); };
  const auto passRender = [] { unsetenv(kPrFailCPURenderVariable); };
  const char* renderFailed = "RenderCPUFallback: KOVA_CPURenderFromGPUParams failed";
  {
    SCOPED_TRACE("CUDA");
    FallbackCuda cuda;
    // Returns a closure and arms nothing yet. The count is captured by value because the closure
    // runs later, inside ExpectFailuresPassThrough. Call 1 is the copy that reads the source, call
    // 2 the one that uploads the result.
    const auto failCopy = [](int nth) {
      return [nth] { CudaFailCall(CudaCall::Memcpy2DAsync, nth, cudaErrorInvalidValue); };
    };
    const auto clearCuda = [] {
      CudaResetHooks();
      // cudaGetLastError also clears the error it returns, so one entry's error is not seen again
      // by the next.
      EXPECT_EQ(cudaGetLastError(), cudaSuccess);  // the fallback left no error behind
    };
    ExpectFailuresPassThrough(Create(cuda.info), CudaMemory(), false, folder_,
                              {{"RenderCPUFallback(CUDA): cudaMemcpy D2H failed", failCopy(1), clearCuda},
                               {"RenderCPUFallback(CUDA): cudaMemcpy H2D failed", failCopy(2), clearCuda},
                               {renderFailed, failRender, passRender}});
    // No queue: 0x80000000, nothing read or written, no line.
    table_.DisposeInstance(&instance_);
    PrGPUDeviceInfo queueless_info = cuda.info;
    // Only the queue is removed; the rest of the device info stays as it was for the working
    // filter.
    queueless_info.outCommandQueueHandle = nullptr;
    KOVAPrGPUFilter* queueless = Create(queueless_info);
    // Counted after Create, so lines written while the filter is made do not affect the
    // comparison.
    const size_t lines = FallbackLogLines(folder_, kPrGPULogName).size();
    // Four bytes stand in for a frame of 128 x 5 = 640, as both source and destination, so the
    // call has to return before it touches either.
    int canary = 0;
    const PrGPUFilterRenderParams params{0, 1001, 1.0f, 1.0f, 1001};
    EXPECT_EQ(queueless->RenderCPUFallback(&params, &canary, &canary, 128, 128, 8, 5, false), kFallbackFail);
    EXPECT_EQ(FallbackLogLines(folder_, kPrGPULogName).size(), lines);
    table_.DisposeInstance(&instance_);
  }
  {
    // 16f frames: no APL measurement before the read, so a transfer's first Map
    // is its staging buffer's: the read-back's is call 1, the upload's call 2.
    SCOPED_TRACE("Direct3D 12");
    FallbackD3D12 d3d;
    const auto failMap = [](uint32_t nth) { return [nth] { FailStandInD3D12Call(D3D12StandInOp::Map, nth); }; };
    // Arming with a count of 0 is how this hook is switched off.
    const auto clearMap = [] { FailStandInD3D12Call(D3D12StandInOp::Map, 0); };
    ExpectFailuresPassThrough(Create(d3d.info), d3d.Memory(), true, folder_,
                              {{"RenderCPUFallback(DirectX): D3D12 readback failed", failMap(1), clearMap},
                               {"RenderCPUFallback(DirectX): D3D12 upload failed", failMap(2), clearMap},
                               {renderFailed, failRender, passRender}});
    table_.DisposeInstance(&instance_);
    ReleasePrGPUDevices();
  }
}

// Through Render: "GPU Rendering" off sends a CUDA frame to the fallback with its
// lines; on, a 16f OpenCL frame is published and falls back.
TEST_F(PrCPUFallbackTest, RenderSendsTheToggleAndOpenCL16fToTheFallback) {
  const uint32_t w = 10, h = 6;
  {
    SCOPED_TRACE("toggle off, CUDA");
    FallbackCuda cuda;
    KOVAPrGPUFilter* filter = Create(cuda.info);
    ASSERT_NE(filter, nullptr);
    // The host's answer is changed after the filter exists, and Render must follow it.
    g_fallbackHost.toggleOn = false;
    const uint64_t rowBytes = w * 16;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, false, rowBytes);
    const FallbackMemory memory = CudaMemory();
    const std::vector<uint8_t> destination(source.size(), 0);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    // The bounds start at 0, 0, so their far corner is also the frame's size.
    PPix s{PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), src};
    PPix d{PrPixelFormat_GPU_BGRA_4444_32f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), dst};
    // Render takes handles, that is, pointers to these local pointers, so the frames and both
    // pointers must outlive the call.
    PPixHand in = &s, out = &d;
    const PrGPUFilterRenderParams params{30000, 31001, 1.0f, 1.0f, 1001};
    EXPECT_EQ(table_.Render(&instance_, &params, &in, 1, &out), kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, rowBytes, destination, rowBytes, w, h, false));
    const std::vector<std::string> backend = FallbackLogLines(folder_, kGPUBackendLogName);
    // Exactly three lines, in the order of the steps: the dispatch, the reason for leaving the
    // GPU, and the result. ASSERT protects the indexing below.
    ASSERT_EQ(backend.size(), 3u);
    const std::string head = "host=Premiere phase=render framework=CUDA ";
    EXPECT_EQ(backend[0], head + "gpu=1 path=cpu-fallback surface=32f size=10x6 status=0 detail=dispatch");
    // Only the line that gives the toggle as the reason says gpu=0; the ones before and after it
    // say gpu=1.
    EXPECT_EQ(backend[1], head + "gpu=0 path=cpu-fallback surface=32f size=10x6 status=0 detail=gpu_toggle_off");
    EXPECT_EQ(backend[2], head + "gpu=1 path=cpu-fallback surface=32f size=10x6 status=0 detail=cpu_fallback_success");
    // The dash is spelled as its UTF-8 bytes, so the match does not depend on the compiler's
    // source character set.
    EXPECT_TRUE(FallbackLogHas(folder_, kPrGPULogName, "Render: GPU toggle OFF \xE2\x80\x94 CPU fallback path"));
    memory.free(src);
    memory.free(dst);
    table_.DisposeInstance(&instance_);
  }
  {
    SCOPED_TRACE("toggle on, OpenCL 16f");
    test::PrPoclDevice pocl;
    // Skips the rest of the test body; the CUDA half above has already run by then.
    if (!pocl.ok) GTEST_SKIP() << "no OpenCL device";
    // The host state is global, so the false set by the first half has to be undone here.
    g_fallbackHost.toggleOn = true;
    PrGPUDeviceInfo info = pocl.Info();
    // As in the first OpenCL test, the filter is created without a context and the host gets the
    // real one afterwards.
    info.outContextHandle = nullptr;
    KOVAPrGPUFilter* filter = Create(info);
    info.outContextHandle = pocl.session.context.get();
    g_fallbackHost.device = info;
    const FallbackMemory memory = PoclMemory(pocl);
    // 80 bytes of pixels and 8 of padding. Source and destination share this stride, so the
    // destination can take its size from the source.
    const uint64_t rowBytes = w * 8 + 8;
    const std::vector<uint8_t> source = FallbackFrameRows(FallbackSourcePixels(w, h), w, h, true, rowBytes);
    const std::vector<uint8_t> destination(source.size(), 0x99);
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    PPix s{PrPixelFormat_GPU_BGRA_4444_16f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), src};
    PPix d{PrPixelFormat_GPU_BGRA_4444_16f, {0, 0, int32_t(w), int32_t(h)}, int32_t(rowBytes), dst};
    PPixHand in = &s, out = &d;
    const PrGPUFilterRenderParams params{60000, 61001, 1.0f, 1.0f, 1001};
    EXPECT_EQ(table_.Render(&instance_, &params, &in, 1, &out), kFallbackOk);
    EXPECT_EQ(memory.read(dst, destination.size()),
              Expected(filter, params, source, rowBytes, destination, rowBytes, w, h, true));
    EXPECT_TRUE(FallbackLogHas(folder_, kPrGPULogName, "Render: OpenCL native path unavailable - CPU fallback path"));
    EXPECT_TRUE(FallbackLogHas(folder_, kGPUBackendLogName,
                               "framework=OpenCL gpu=1 path=cpu-fallback surface=16f size=10x6 status=0 "
                               "detail=native_16f_unavailable"));
    std::vector<uint8_t> snapshot;
    uint32_t sw = 0, sh = 0, stride = 0;
    // Fetches the frame that Render published on its way to the fallback.
    ASSERT_TRUE(ReadSourceFrameSnapshot(snapshot, sw, sh, stride));
    std::vector<uint8_t> unpacked(size_t(w) * h * 4);
    // The snapshot has to be the unrendered source, reduced to four bytes per pixel and without
    // the row padding: 88-byte rows become 40.
    UnpackFrameToARGB8(source.data(), rowBytes, true, w, h, unpacked.data());
    EXPECT_EQ(snapshot, unpacked);
    EXPECT_EQ(sw, w);
    EXPECT_EQ(stride, 4 * w);
    memory.free(src);
    memory.free(dst);
  }
}

TEST(PrCPURenderSeam, OnlyTheValueOneFailsTheRender) {
  const struct {
    const char* value;
    bool fails;
  } cases[] = {{nullptr, false}, {"1", true}, {"0", false}, {"11", false}, {"", false}};
  for (const auto& c : cases) {
    if (c.value)
      setenv(kPrFailCPURenderVariable, c.value, 1);
    else
      unsetenv(kPrFailCPURenderVariable);
    // The variable must be read on each call and not remembered from the first, or the later
    // cases, and the tests that set and unset it, would not work.
    EXPECT_EQ(PrCPURenderFailsOnRequest(), c.fails) << (c.value ? c.value : "unset");
  }
  // The last case leaves the variable set to an empty text; this removes it for whatever runs next
  // in the process.
  unsetenv(kPrFailCPURenderVariable);
}

}  // namespace
}  // namespace kova
