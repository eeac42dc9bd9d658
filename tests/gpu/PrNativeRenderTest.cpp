// The editing host's native GPU renders through Render on the CUDA stand-in, the
// Direct3D 12 stand-in (one C++ build of the kernels) and PoCL: the three
// pictures agree, half frames agree with float frames to half precision, a NaN
// or infinite source gives a finite frame, and the ladder: a refusal before GPU
// work takes the CPU fallback (OpenCL, DirectX) or reaches the host (CUDA), a
// failure once work was queued passes the source through, and every temporary
// and staging buffer is returned at each refusal.
#include "support/PrFilterTestHost.h"

#include <algorithm>

#include "platform/d3d12/DirectXHelper.h"

namespace kova {
namespace {

class PrNativeRenderTest : public PrCPUFallbackTest {
 protected:
  // One frame through Render; the destination's bytes after it.
  prSuiteError RenderFrame(const FallbackMemory& memory, const std::vector<uint8_t>& source, uint64_t srcRowBytes,
                           std::vector<uint8_t>& destination, uint64_t dstRowBytes, uint32_t w, uint32_t h,
                           bool half, const PrGPUFilterRenderParams& params) {
    void* src = memory.make(source);
    void* dst = memory.make(destination);
    EXPECT_TRUE(src && dst);
    const uint32_t format = half ? PrPixelFormat_GPU_BGRA_4444_16f : PrPixelFormat_GPU_BGRA_4444_32f;
    PPix s{format, {0, 0, int32_t(w), int32_t(h)}, int32_t(srcRowBytes), src};
    PPix d{format, {0, 0, int32_t(w), int32_t(h)}, int32_t(dstRowBytes), dst};
    PPixHand in = &s, out = &d;
    const prSuiteError result = table_.Render(&instance_, &params, &in, 1, &out);
    destination = memory.read(dst, destination.size());
    memory.free(src);
    memory.free(dst);
    return result;
  }
  std::string LastBackendLine() const {
    const std::vector<std::string> lines = FallbackLogLines(folder_, kGPUBackendLogName);
    return lines.empty() ? "" : lines.back();
  }
};

const PrGPUFilterRenderParams kNativeParams{3 * 30000, 3 * 30000 + 1001, 1.0f, 1.0f, 1001};

// Packed float4 pixels of frame rows (halves widened).
std::vector<float> NativePixels(const std::vector<uint8_t>& rows, uint64_t rowBytes, uint32_t w, uint32_t h,
                                bool half) {
  std::vector<float> v(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t i = 0; i < w * 4; ++i) {
      const uint8_t* at = rows.data() + y * rowBytes + i * (half ? 2 : 4);
      if (half) {
        uint16_t bits = 0;
        std::memcpy(&bits, at, 2);
        v[size_t(y) * w * 4 + i] = HalfToFloat(bits);
      } else {
        std::memcpy(&v[size_t(y) * w * 4 + i], at, 4);
      }
    }
  return v;
}

// The kernel tests' rule for PoCL against the C++ build: per channel a mean
// difference of at most 2e-3 and 99.5 % of the values within 0.02.
void ExpectParity(const std::vector<float>& a, const std::vector<float>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (int c = 0; c < 4; ++c) {
    double sum = 0.0;
    size_t within = 0, n = 0;
    for (size_t i = size_t(c); i < a.size(); i += 4, ++n) {
      const double d = std::fabs(double(a[i]) - double(b[i]));
      sum += d;
      if (d <= 0.02) ++within;
    }
    EXPECT_LE(sum / double(n), 2e-3) << "channel " << c;
    EXPECT_GE(double(within), 0.995 * double(n)) << "channel " << c;
  }
}

void ExpectAllFinite(const std::vector<float>& v) {
  EXPECT_TRUE(std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); }));
}

// The ramp with a NaN (green of the first pixel), +inf and -inf among its values.
std::vector<float> HostileSourcePixels(uint32_t w, uint32_t h) {
  std::vector<float> v = FallbackSourcePixels(w, h);
  v[4 * 5 + 2] = std::numeric_limits<float>::infinity();
  v[4 * 9 + 0] = -std::numeric_limits<float>::infinity();
  return v;
}

// Values on a 1/256 grid: the same frame in halves and in floats.
std::vector<float> HalfExactPixels(uint32_t w, uint32_t h) {
  std::vector<float> v(size_t(w) * h * 4);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      float* p = &v[(size_t(y) * w + x) * 4];
      p[0] = float((x * 7) % 256) / 256.0f;
      p[1] = float((y * 11) % 256) / 256.0f;
      p[2] = float((x * 3 + y * 5) % 256) / 256.0f;
      p[3] = 1.0f;
    }
  return v;
}

// A half output against a float output: within the half's truncation (one unit
// of its last place) of the float.
void ExpectWithinHalfPrecision(const std::vector<float>& half, const std::vector<float>& full) {
  ASSERT_EQ(half.size(), full.size());
  size_t bad = 0;
  for (size_t i = 0; i < half.size(); ++i)
    if (std::fabs(half[i] - full[i]) > std::max(std::fabs(full[i]) / 1024.0f, 1.0f / 16384.0f)) ++bad;
  EXPECT_EQ(bad, 0u);
}

TEST_F(PrNativeRenderTest, TheThreeNativePicturesAgreeAndStayFinite) {
  const uint32_t w = 37, h = 21;
  const uint64_t srcRowBytes = w * 16 + 32, dstRowBytes = w * 16 + 16;
  const std::string success = "gpu=1 path=native surface=32f size=37x21 status=0 detail=native_success";
  test::PrPoclDevice device;
  // A frame of each framework: CUDA, DirectX, PoCL (empty without an OpenCL device).
  const auto renderAll = [&](const std::vector<float>& pixels) {
    const std::vector<uint8_t> source = FallbackFrameRows(pixels, w, h, false, srcRowBytes);
    std::vector<std::vector<float>> results;
    for (const int framework :
         {PrGPUDeviceFramework_CUDA, PrGPUDeviceFramework_DirectX, PrGPUDeviceFramework_OpenCL}) {
      if (framework == PrGPUDeviceFramework_OpenCL && !device.ok) break;
      FallbackCuda cuda;
      FallbackD3D12 d3d;
      const bool isCuda = framework == PrGPUDeviceFramework_CUDA, isD3D = framework == PrGPUDeviceFramework_DirectX;
      Create(isCuda ? cuda.info : isD3D ? d3d.info : device.Info());
      std::vector<uint8_t> out(size_t(dstRowBytes) * h, 0);
      EXPECT_EQ(RenderFrame(isCuda ? CudaMemory() : isD3D ? d3d.Memory() : PoclMemory(device), source, srcRowBytes,
                            out, dstRowBytes, w, h, false, kNativeParams),
                0);
      EXPECT_NE(LastBackendLine().find(std::string("framework=") + PrFrameworkName(framework) + " " + success),
                std::string::npos)
          << LastBackendLine();
      results.push_back(NativePixels(out, dstRowBytes, w, h, false));
      table_.DisposeInstance(&instance_);
      ReleasePrGPUDevices();
    }
    return results;
  };
  const std::vector<std::vector<float>> clean = renderAll(HalfExactPixels(w, h));
  float most = 0.0f;
  for (size_t i = 0; i < clean[0].size(); ++i) most = std::max(most, std::fabs(clean[0][i] - clean[1][i]));
  EXPECT_LE(most, 1e-5f);
  if (clean.size() == 3) ExpectParity(clean[2], clean[0]);
  // NaN and infinite channels: a finite frame on each framework.
  for (const std::vector<float>& frame : renderAll(HostileSourcePixels(w, h))) ExpectAllFinite(frame);
  if (!device.ok) GTEST_SKIP() << "no OpenCL device";
}

// Direct3D 12 measures both frames alike; CUDA leaves a half frame unmeasured
// (0.25), so its two frames are a grey whose picture level is 0.25.
TEST_F(PrNativeRenderTest, HalfFramesAgreeWithFloatFramesToHalfPrecision) {
  const uint32_t w = 24, h = 18;
  struct Case {
    const char* name;
    bool cuda;
    std::vector<float> pixels;
    const char* halfDetail;
  };
  std::vector<float> grey(size_t(w) * h * 4, 0.25f);
  for (size_t i = 3; i < grey.size(); i += 4) grey[i] = 1.0f;
  const Case cases[] = {{"DirectX", false, HalfExactPixels(w, h), "detail=native_32f_staging_success"},
                        {"CUDA", true, grey, "detail=native_success"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<float> results[2];
    for (const bool half : {false, true}) {
      FallbackCuda cuda;
      FallbackD3D12 d3d;
      Create(c.cuda ? cuda.info : d3d.info);
      const FallbackMemory memory = c.cuda ? CudaMemory() : d3d.Memory();
      const uint64_t rowBytes = w * (half ? 8 : 16) + 16;
      std::vector<uint8_t> out(size_t(rowBytes) * h, 0);
      EXPECT_EQ(RenderFrame(memory, FallbackFrameRows(c.pixels, w, h, half, rowBytes), rowBytes, out, rowBytes, w, h,
                            half, kNativeParams),
                0);
      results[half] = NativePixels(out, rowBytes, w, h, half);
      if (half) {
        EXPECT_NE(LastBackendLine().find(std::string("gpu=1 path=native surface=16f size=24x18 status=0 ") +
                                         c.halfDetail),
                  std::string::npos)
            << LastBackendLine();
        if (!c.cuda) {
          EXPECT_TRUE(FallbackLogHas(folder_, kPrGPULogName, "Render: DirectX 16f path uses native 32f staging"));
        }
      }
      table_.DisposeInstance(&instance_);
      ReleasePrGPUDevices();
    }
    ExpectWithinHalfPrecision(results[1], results[0]);
  }
}

// The ladder: frameworks x failures through Render. `arm` makes one failure;
// `outcome` is what the destination then holds.
enum class Rung { Native, Rendered, CPUFallback, Passthrough, Untouched };
struct LadderCase {
  const char* name;
  int framework;
  bool half;
  std::function<void()> arm;
  prSuiteError result;
  Rung outcome;
  const char* detail;  // of the native rung's backend line
};

TEST_F(PrNativeRenderTest, EachRungOfTheLadderReturnsEveryTemporary) {
  const auto refuse = [](int n) { return [n] { g_fallbackHost.refuseRequest = n; }; };
  const auto refuseLaunch = [] { CudaRefuseLaunch("KOVARenderKernel"); };
  const auto failDispatch = [] { SetDXHelperFailures({false, "", "KOVABloomCompositeKernel"}); };
  // Maps counted from arming: the test's two frame uploads; then the render's
  // source read-back, staging upload, the APL's constants and read-back, the two
  // passes' constants, the staging read-back; Map 10 is the upload into the
  // destination.
  const auto failReturn = [] { FailStandInD3D12Call(D3D12StandInOp::Map, 10); };
  const LadderCase cases[] = {
      {"CUDA 32f temporary", PrGPUDeviceFramework_CUDA, false, refuse(1), kFallbackFail, Rung::Untouched,
       "path=cpu-fallback surface=32f size=12x9 status=-2147483648 detail=native_error"},
      {"CUDA 16f first buffer", PrGPUDeviceFramework_CUDA, true, refuse(1), kFallbackFail, Rung::Untouched,
       "detail=native_error"},
      {"CUDA 16f second buffer", PrGPUDeviceFramework_CUDA, true, refuse(2), kFallbackFail, Rung::Untouched,
       "detail=native_error"},
      {"CUDA 16f third buffer", PrGPUDeviceFramework_CUDA, true, refuse(3), kFallbackFail, Rung::Untouched,
       "detail=native_error"},
      {"CUDA 32f failed measurement", PrGPUDeviceFramework_CUDA, false,
       [] { CudaRefuseLaunch("KOVAAPLCollectKernel"); },
       kFallbackOk, Rung::Rendered, "path=native surface=32f size=12x9 status=0 detail=native_success"},
      {"CUDA launch", PrGPUDeviceFramework_CUDA, false, refuseLaunch, kFallbackOk, Rung::Passthrough,
       "path=cpu-fallback surface=32f size=12x9 status=0 detail=native_error_passthrough"},
      {"DirectX 32f temporary", PrGPUDeviceFramework_DirectX, false, refuse(1), kFallbackOk, Rung::CPUFallback,
       "path=cpu-fallback surface=32f size=12x9 status=-2147483648 detail=native_error"},
      {"DirectX 16f staging source", PrGPUDeviceFramework_DirectX, true, refuse(1), kFallbackOk, Rung::CPUFallback,
       "surface=16f size=12x9 status=-2147483648 detail=native_32f_staging_error"},
      {"DirectX 16f staging destination", PrGPUDeviceFramework_DirectX, true, refuse(2), kFallbackOk,
       Rung::CPUFallback, "detail=native_32f_staging_error"},
      {"DirectX 16f temporary", PrGPUDeviceFramework_DirectX, true, refuse(3), kFallbackOk, Rung::CPUFallback,
       "detail=native_32f_staging_error"},
      {"DirectX dispatch", PrGPUDeviceFramework_DirectX, false, failDispatch, kFallbackOk, Rung::Passthrough,
       "path=cpu-fallback surface=32f size=12x9 status=0 detail=native_error_passthrough"},
      {"DirectX 16f return path", PrGPUDeviceFramework_DirectX, true, failReturn, kFallbackOk, Rung::Passthrough,
       "path=cpu-fallback surface=16f size=12x9 status=0 detail=native_error_passthrough"},
      {"OpenCL temporary", PrGPUDeviceFramework_OpenCL, false, refuse(1), kFallbackOk, Rung::CPUFallback,
       "path=cpu-fallback surface=32f size=12x9 status=-2147483648 detail=native_error"},
      {"OpenCL failed measurement", PrGPUDeviceFramework_OpenCL, false, refuse(2), kFallbackOk, Rung::Rendered,
       "path=native surface=32f size=12x9 status=0 detail=native_success"},
  };
  const uint32_t w = 12, h = 9;
  test::PrPoclDevice pocl;
  for (const LadderCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.framework == PrGPUDeviceFramework_OpenCL && !pocl.ok) continue;
    FallbackCuda cuda;
    FallbackD3D12 d3d;
    const PrGPUDeviceInfo info = c.framework == PrGPUDeviceFramework_CUDA     ? cuda.info
                                 : c.framework == PrGPUDeviceFramework_OpenCL ? pocl.Info()
                                                                              : d3d.info;
    const FallbackMemory memory = c.framework == PrGPUDeviceFramework_CUDA     ? CudaMemory()
                                  : c.framework == PrGPUDeviceFramework_OpenCL ? PoclMemory(pocl)
                                                                               : d3d.Memory();
    KOVAPrGPUFilter* filter = Create(info);
    ASSERT_NE(filter, nullptr);
    const uint64_t rowBytes = w * (c.half ? 8 : 16);
    const std::vector<uint8_t> source = FallbackFrameRows(HalfExactPixels(w, h), w, h, c.half, rowBytes);
    const std::vector<uint8_t> blank(source.size(), 0x3C);
    // The picture without failures.
    std::vector<uint8_t> native = blank;
    ASSERT_EQ(RenderFrame(memory, source, rowBytes, native, rowBytes, w, h, c.half, kNativeParams), kFallbackOk);
    g_fallbackHost.requests = 0;
    c.arm();
    std::vector<uint8_t> out = blank;
    EXPECT_EQ(RenderFrame(memory, source, rowBytes, out, rowBytes, w, h, c.half, kNativeParams), c.result);
    const std::vector<std::string> backend = FallbackLogLines(folder_, kGPUBackendLogName);
    // The native rung's line follows the dispatch line of the frame.
    bool found = false;
    for (size_t i = backend.size(); i-- > 0 && !found;) {
      if (backend[i].find("detail=dispatch") != std::string::npos) {
        ASSERT_LT(i + 1, backend.size());
        EXPECT_NE(backend[i + 1].find(c.detail), std::string::npos) << backend[i + 1];
        found = true;
      }
    }
    EXPECT_TRUE(found);
    g_fallbackHost.refuseRequest = 0;
    CudaResetHooks();
    SetDXHelperFailures({});
    FailStandInD3D12Call(D3D12StandInOp::Map, 0);
    switch (c.outcome) {
      case Rung::Native: EXPECT_EQ(out, native); break;
      case Rung::Rendered:  // with the picture level 0.25 in place of the measured one
        EXPECT_NE(out, source);
        EXPECT_NE(out, blank);
        EXPECT_NE(out, native);
        break;
      case Rung::Passthrough: EXPECT_EQ(out, source); break;
      case Rung::Untouched: EXPECT_EQ(out, blank); break;
      case Rung::CPUFallback:
        EXPECT_NE(backend.back().find("detail=cpu_fallback_success"), std::string::npos) << backend.back();
        EXPECT_NE(out, native);
        break;
    }
    EXPECT_EQ(g_fallbackHost.liveMemory, 0);
    table_.DisposeInstance(&instance_);
    ReleasePrGPUDevices();
  }
}

// A failed read-back of a 32f source still renders and leaves the snapshot
// alone; a source pitch above the width gives views of pitch x height x 16 bytes.
TEST_F(PrNativeRenderTest, DirectXReadBackAndViews) {
  const uint32_t w = 20, h = 10;
  const uint64_t srcRowBytes = (w + 4) * 16, dstRowBytes = w * 16;
  const std::vector<uint8_t> source = FallbackFrameRows(HalfExactPixels(w, h), w, h, false, srcRowBytes);
  FallbackD3D12 d3d;
  Create(d3d.info);
  std::vector<uint8_t> rendered(size_t(dstRowBytes) * h, 0);
  ClearDXDispatchLog();
  ASSERT_EQ(RenderFrame(d3d.Memory(), source, srcRowBytes, rendered, dstRowBytes, w, h, false, kNativeParams), 0);
  const std::vector<DXDispatchRecord> log = DXDispatchLog();
  ASSERT_EQ(log.size(), 3u);  // the picture level, the render pass, the composite
  EXPECT_EQ(log[1].shader, "KOVARenderKernel");
  EXPECT_EQ(log[1].shaderResources.at(0).bytes, 24u * 10u * 16u);
  EXPECT_EQ(log[1].unorderedAccess.bytes, 20u * 10u * 16u);
  EXPECT_EQ(log[1].groupsX, 2u);
  EXPECT_EQ(log[1].groupsY, 1u);
  EXPECT_EQ(log[2].shader, "KOVABloomCompositeKernel");
  ASSERT_EQ(log[2].shaderResources.size(), 2u);
  EXPECT_EQ(log[2].shaderResources[1].bytes, 24u * 10u * 16u);
  EXPECT_EQ(log[2].constants.size(), 904u);
  uint32_t words[8];
  std::memcpy(words, log[2].constants.data(), sizeof words);
  EXPECT_EQ(words[0], 20u);  // temporary pitch
  EXPECT_EQ(words[1], 20u);  // destination pitch
  EXPECT_EQ(words[4], 0u);   // no reflection: pitch, width, height 0
  EXPECT_EQ(words[5], 0u);
  EXPECT_EQ(words[6], 0u);
  EXPECT_EQ(words[7], 0u);   // the padding word

  ClearSourceFrameSnapshot();
  FailStandInD3D12Call(D3D12StandInOp::Map, 3);  // after the test's two uploads: the source's read-back
  std::vector<uint8_t> out(rendered.size(), 0);
  EXPECT_EQ(RenderFrame(d3d.Memory(), source, srcRowBytes, out, dstRowBytes, w, h, false, kNativeParams), 0);
  FailStandInD3D12Call(D3D12StandInOp::Map, 0);
  EXPECT_EQ(out, rendered);
  std::vector<uint8_t> pixels;
  uint32_t sw = 0, sh = 0, stride = 0;
  EXPECT_FALSE(ReadSourceFrameSnapshot(pixels, sw, sh, stride));
  table_.DisposeInstance(&instance_);
  ReleasePrGPUDevices();
}

}  // namespace
}  // namespace kova
