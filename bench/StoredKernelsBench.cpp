// The two render passes (the render kernel into a float frame, the bloom-composite
// kernel into the output) on one 1920x1080 float frame: on the first OpenCL device
// with the stored program (cases named OpenCL: the passes alone on frames already
// on the device, and with the upload of the source and the read-back of the
// output; each pass alone also with the library functions for the colour maths),
// and on the C++ stand-in (one thread). One iteration is one frame; the
// Time column (real time, ms) is milliseconds per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gpu/CudaLaunchers.h"
#include "gpu/D3D12ShaderRecords.h"
#include "gpu/D3D12Transfers.h"
#include "gpu/KernelStandIn.h"
#include "gpu/OpenCLProgram.h"
#include "gpu/StoredPrograms.h"
#include "platform/cuda/CudaStandIn.h"
#include "platform/d3d12/D3D12StandIn.h"
#include "platform/d3d12/DirectXHelper.h"

namespace {

using namespace kova;

constexpr uint32_t kW = 1920, kH = 1080;
constexpr size_t kFrameBytes = size_t(kW) * kH * 16;

std::vector<float> SourceFrame() {
  std::vector<float> src(size_t(kW) * kH * 4);
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x) {
      float* p = &src[(size_t(y) * kW + x) * 4];
      p[0] = float(x) / kW, p[1] = float(y) / kH, p[2] = float((x ^ y) & 255) / 255.0f, p[3] = 1.0f;
    }
  return src;
}

// A composite television: NTSC over a composite cable at High quality (seven
// decoder taps), a curved tube with a little dot crawl and roll, some noise,
// a ghost and ringing, unit colour controls and gain, scanlines with bloom, a
// dot-triad mask with convergence and the interlace combing; then the beam's
// glow, halation, persistence and diffusion, and the glass's reflections and
// glare, with a camera that keeps the picture (contrast, ISO 1, 6500 K, equal
// gammas); the block's other fields 0.
KOVAGPUParams Block() {
  KOVAGPUParams p{};
  p.scanOpacityN = 1.0f, p.scanStrength = 0.8f, p.scanThickness = 3.0f, p.bloom = 30.0f;
  p.maskType = 1.0f, p.maskModel = 2.0f, p.maskPitch = 3.0f, p.maskSharpness = 0.5f, p.convStrength = 0.5f;
  p.interlaceMode = 2.0f;
  p.fitScale = 1.0f, p.breathingScale = 1.0f, p.edgeMode = 2.0f, p.refreshRate = 1.0f, p.downsampleScale = 1.0f;
  p.connType = 2.0f, p.signalType = 1.0f, p.quality = 3.0f, p.curvature = 30.0f, p.tubeShape = 1.0f;
  p.dotCrawlStrength = 30.0f, p.dotCrawlFreq = 1.0f, p.dotCrawlSpeed = 1.0f, p.rollSpeed = 0.01f;
  p.timeValue = 1001.0f, p.timeScale = 30000.0f;
  p.gainMul = 1.0f, p.sat = 1.0f, p.apl = 0.45f, p.beamGain = 1.0f, p.sigma = 1.0f;
  p.ctR = p.ctG = p.ctB = p.red = p.green = p.blue = p.tintR = p.tintG = p.tintB = 1.0f;
  p.noise = 10.0f, p.ghostEnabled = 1.0f, p.ghostStrength = 15.0f, p.ghostOffX = 6.0f, p.ringing = 30.0f;
  p.glow = 30.0f, p.halation = 20.0f, p.halationThreshold = 40.0f, p.halationRadius = 50.0f, p.persistence = 30.0f;
  p.phosphor = 40.0f, p.frameMs = 33.4f, p.diffusion = 10.0f, p.reflectivity = 20.0f, p.surfReflection = 15.0f;
  p.surfGlare = 10.0f, p.contrast = 1.0f, p.isoGain = 1.0f, p.wbKelvin = 6500.0f, p.crtGamma = 2.2f;
  p.outputGamma = 2.2f, p.proPurity = 100.0f;
  return p;
}

void Count(benchmark::State& state) {
  state.counters["megapixels"] =
      benchmark::Counter(double(state.iterations()) * kW * kH / 1e6, benchmark::Counter::kIsRate);
}

void BM_KernelPasses_StandIn(benchmark::State& state) {
  const std::vector<float> src = SourceFrame();
  std::vector<float> mid(src.size()), out(src.size());
  const KOVAGPUParams p = Block();
  for (auto _ : state) {
    CpuKOVARenderKernel(src.data(), mid.data(), int(kW), int(kW), kW, kH, p);
    CpuKOVABloomCompositeKernel(mid.data(), nullptr, out.data(), int(kW), int(kW), kW, kH, 0, 0, 0, p);
    benchmark::DoNotOptimize(out.data());
  }
  Count(state);
}

// The stored program built once, with its two passes' kernels and three device frames.
struct OpenCLPasses {
  OpenCLSession session;
  OpenCLBuild build;
  OpenCLKernelHandle render, bloom;
  OpenCLMemHandle src, mid, out;
  std::string error;

  // The hosts' program, or (exactColourMaths) the one with the library functions for the colour maths.
  static OpenCLPasses& Get(bool exactColourMaths = false) {
    if (exactColourMaths) {
      static OpenCLPasses exact(true);
      return exact;
    }
    static OpenCLPasses passes(false);
    return passes;
  }
  explicit OpenCLPasses(bool exactColourMaths) {
    OpenCLDevice device;
    if (FindFirstOpenCLDevice(&device) != OpenCLDeviceSearch::Found) {
      error = "no OpenCL device";
      return;
    }
    if (CreateOpenCLSession(device, &session) != CL_SUCCESS) {
      error = "no OpenCL session";
      return;
    }
    std::vector<std::string_view> sources = {kOpenCLSourcePrefix, StoredOpenCLSourceAE()};
    if (exactColourMaths) sources.insert(sources.begin() + 1, kOpenCLExactColourMathsLine);
    build = BuildOpenCLProgram(session.context.get(), device.device, sources, kOpenCLBuildOptions);
    if (!build.ok()) {
      error = "the stored program did not build";
      return;
    }
    cl_int status = CL_SUCCESS;
    render = CreateOpenCLKernel(build.program.get(), "KOVARenderKernel", &status);
    bloom = CreateOpenCLKernel(build.program.get(), "KOVABloomCompositeKernel", &status);
    for (OpenCLMemHandle* m : {&src, &mid, &out})
      m->reset(clCreateBuffer(session.context.get(), CL_MEM_READ_WRITE, kFrameBytes, nullptr, &status));
    if (!render || !bloom || !src || !mid || !out) {
      error = "kernels or frames missing";
      return;
    }
    const std::vector<float> frame = SourceFrame();
    clEnqueueWriteBuffer(session.queue.get(), src.get(), CL_TRUE, 0, kFrameBytes, frame.data(), 0, nullptr, nullptr);
    const KOVAGPUParams p = Block();
    const cl_int pitch = cl_int(kW), zero = 0;
    const cl_uint w = kW, h = kH, none = 0;
    cl_mem s = src.get(), m = mid.get(), o = out.get(), null = nullptr;
    cl_kernel r = render.get(), b = bloom.get();
    clSetKernelArg(r, 0, sizeof s, &s);
    clSetKernelArg(r, 1, sizeof m, &m);
    clSetKernelArg(r, 2, sizeof pitch, &pitch);
    clSetKernelArg(r, 3, sizeof pitch, &pitch);
    clSetKernelArg(r, 4, sizeof w, &w);
    clSetKernelArg(r, 5, sizeof h, &h);
    clSetKernelArg(r, 6, sizeof p, &p);
    clSetKernelArg(b, 0, sizeof m, &m);
    clSetKernelArg(b, 1, sizeof null, &null);
    clSetKernelArg(b, 2, sizeof o, &o);
    clSetKernelArg(b, 3, sizeof pitch, &pitch);
    clSetKernelArg(b, 4, sizeof pitch, &pitch);
    clSetKernelArg(b, 5, sizeof w, &w);
    clSetKernelArg(b, 6, sizeof h, &h);
    clSetKernelArg(b, 7, sizeof zero, &zero);
    clSetKernelArg(b, 8, sizeof none, &none);
    clSetKernelArg(b, 9, sizeof none, &none);
    clSetKernelArg(b, 10, sizeof p, &p);
  }
  // One pass: 0 the render kernel, 1 the bloom-composite kernel.
  cl_int RunPass(int which) {
    const size_t global[2] = {(kW + 15) / 16 * 16, (kH + 15) / 16 * 16}, local[2] = {16, 16};
    return clEnqueueNDRangeKernel(session.queue.get(), which == 0 ? render.get() : bloom.get(), 2, nullptr, global,
                                  local, 0, nullptr, nullptr);
  }
  cl_int RunPasses() {
    const cl_int status = RunPass(0);
    return status == CL_SUCCESS ? RunPass(1) : status;
  }
};

void BM_KernelPasses_OpenCL(benchmark::State& state) {
  OpenCLPasses& cl = OpenCLPasses::Get();
  if (!cl.error.empty()) {
    state.SkipWithError(cl.error.c_str());
    return;
  }
  for (auto _ : state) {
    if (cl.RunPasses() != CL_SUCCESS || clFinish(cl.session.queue.get()) != CL_SUCCESS) {
      state.SkipWithError("a pass failed");
      break;
    }
  }
  Count(state);
}

// One pass alone (arguments: 0 the render kernel, 1 the bloom-composite kernel;
// 0 the hosts' program, 1 the library functions for the colour maths). The CPU
// column is the whole process's, the device's threads included.
void BM_KernelPass_OpenCL(benchmark::State& state) {
  OpenCLPasses& cl = OpenCLPasses::Get(state.range(1) != 0);
  if (!cl.error.empty()) {
    state.SkipWithError(cl.error.c_str());
    return;
  }
  for (auto _ : state) {
    if (cl.RunPass(int(state.range(0))) != CL_SUCCESS || clFinish(cl.session.queue.get()) != CL_SUCCESS) {
      state.SkipWithError("the pass failed");
      break;
    }
  }
  Count(state);
}

void BM_KernelPasses_OpenCLWithTransfers(benchmark::State& state) {
  OpenCLPasses& cl = OpenCLPasses::Get();
  if (!cl.error.empty()) {
    state.SkipWithError(cl.error.c_str());
    return;
  }
  const std::vector<float> src = SourceFrame();
  std::vector<float> out(src.size());
  cl_command_queue q = cl.session.queue.get();
  for (auto _ : state) {
    cl_int status = clEnqueueWriteBuffer(q, cl.src.get(), CL_FALSE, 0, kFrameBytes, src.data(), 0, nullptr, nullptr);
    if (status == CL_SUCCESS) status = cl.RunPasses();
    if (status == CL_SUCCESS)
      status = clEnqueueReadBuffer(q, cl.out.get(), CL_TRUE, 0, kFrameBytes, out.data(), 0, nullptr, nullptr);
    if (status != CL_SUCCESS) {
      state.SkipWithError("a transfer or pass failed");
      break;
    }
  }
  Count(state);
}

// LaunchRenderBloom through the CUDA runtime stand-in on frames in its device
// memory: the stand-in's threads run the groups (argument: threads, 0 for one per
// core this process may use).
void BM_LaunchRenderBloom_CudaStandIn(benchmark::State& state) {
  CudaSetNoDevice(false);  // the stand-in offers its device, as kova-host --gpu cuda does
  const std::vector<float> src = SourceFrame();
  float *dSrc = nullptr, *dTmp = nullptr, *dOut = nullptr;
  for (float** frame : {&dSrc, &dTmp, &dOut})
    if (cudaMalloc(reinterpret_cast<void**>(frame), kFrameBytes) != cudaSuccess) state.SkipWithError("cudaMalloc");
  if (!state.error_occurred() && cudaMemcpy(dSrc, src.data(), kFrameBytes, cudaMemcpyHostToDevice) != cudaSuccess)
    state.SkipWithError("cudaMemcpy");
  CudaSetThreads(unsigned(state.range(0)));
  const KOVAGPUParams p = Block();
  if (!state.error_occurred())
    for (auto _ : state)
      if (LaunchRenderBloom(dSrc, dOut, dTmp, int(kW), int(kW), int(kW), kW, kH, &p, nullptr, 0, 0, 0, nullptr) !=
          cudaSuccess) {
        state.SkipWithError("LaunchRenderBloom failed");
        break;
      }
  CudaSetThreads(0);
  for (float* frame : {dSrc, dTmp, dOut}) cudaFree(frame);
  CudaSetNoDevice(true);
  Count(state);
}

BENCHMARK(BM_KernelPasses_StandIn)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LaunchRenderBloom_CudaStandIn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KernelPasses_OpenCL)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KernelPass_OpenCL)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();
BENCHMARK(BM_KernelPasses_OpenCLWithTransfers)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two passes dispatched through the DirectX helper on the Direct3D 12
// stand-in, on frames already in default-heap buffers (one thread: the stand-in
// runs each dispatch on the calling thread); and a 1080p float texture uploaded
// and read back through the transfers.
struct D3D12HelperPasses {
  d3d12::Ref<d3d12::Device> device;
  d3d12::Ref<d3d12::CommandQueue> queue;
  DXContext context;
  ShaderObject render, bloom;
  d3d12::Ref<d3d12::Resource> src, mid, out;
  std::string error;

  static D3D12HelperPasses& Get() {
    static D3D12HelperPasses passes;
    return passes;
  }
  D3D12HelperPasses() {
    const auto stored = StoredD3D12ShadersAE();
    if (d3d12::Failed(CreateStandInD3D12Device(device.put(), queue.put())) ||
        !context.Initialize(device.get(), queue.get()) ||
        !context.CreateShaderFromBlobs(stored[1].shader, stored[1].rootSignature, render) ||
        !context.CreateShaderFromBlobs(stored[2].shader, stored[2].rootSignature, bloom) ||
        !CreateDefaultHeapBuffer(device.get(), kFrameBytes, true, src.put()) ||
        !CreateDefaultHeapBuffer(device.get(), kFrameBytes, true, mid.put()) ||
        !CreateDefaultHeapBuffer(device.get(), kFrameBytes, true, out.put())) {
      error = "the Direct3D 12 stand-in did not set up";
      return;
    }
    const std::vector<float> frame = SourceFrame();
    if (UploadD3D12Resource(device.get(), queue.get(), src.get(), frame.data(), kFrameBytes) != 0)
      error = "the source did not upload";
  }
  bool RunPasses() {
    const uint32_t groupsX = (kW + 15) / 16, groupsY = (kH + 15) / 16;
    RenderKernelConstants rc{int(kW), int(kW), kW, kH, Block()};
    DXShaderExecution r(&context, &render, 3);
    if (!r.SetConstantBuffer(&rc, sizeof rc) || !r.SetUnorderedAccessView(mid.get(), kFrameBytes) ||
        !r.SetShaderResourceView(src.get(), kFrameBytes) || !r.Dispatch(groupsX, groupsY))
      return false;
    BloomKernelConstants bc{int(kW), int(kW), kW, kH, int(kW), kW, kH, 0, Block()};
    DXShaderExecution b(&context, &bloom, 4);
    return b.SetConstantBuffer(&bc, sizeof bc) && b.SetUnorderedAccessView(out.get(), kFrameBytes) &&
           b.SetShaderResourceView(mid.get(), kFrameBytes) && b.SetShaderResourceView(src.get(), kFrameBytes) &&
           b.Dispatch(groupsX, groupsY);
  }
};

void BM_KernelPasses_D3D12Helper(benchmark::State& state) {
  D3D12HelperPasses& dx = D3D12HelperPasses::Get();
  if (!dx.error.empty()) {
    state.SkipWithError(dx.error.c_str());
    return;
  }
  for (auto _ : state) {
    if (!dx.RunPasses()) {
      state.SkipWithError("a dispatch failed");
      break;
    }
  }
  ClearDXDispatchLog();
  Count(state);
}

void BM_D3D12UploadReadBack(benchmark::State& state) {
  d3d12::Ref<d3d12::Device> device;
  d3d12::Ref<d3d12::CommandQueue> queue;
  d3d12::Ref<d3d12::Resource> texture;
  if (d3d12::Failed(CreateStandInD3D12Device(device.put(), queue.put())) ||
      d3d12::Failed(CreateStandInD3D12Texture(device.get(), kW, kH, 1, texture.put()))) {
    state.SkipWithError("the Direct3D 12 stand-in did not set up");
    return;
  }
  const std::vector<float> src = SourceFrame();
  std::vector<float> back(src.size());
  for (auto _ : state) {
    if (UploadD3D12Resource(device.get(), queue.get(), texture.get(), src.data(), kFrameBytes) != 0 ||
        ReadBackD3D12Resource(device.get(), queue.get(), texture.get(), back.data(), kFrameBytes) != 0) {
      state.SkipWithError("a transfer failed");
      break;
    }
    benchmark::DoNotOptimize(back.data());
  }
  Count(state);
}

BENCHMARK(BM_KernelPasses_D3D12Helper)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_D3D12UploadReadBack)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
