// The stored OpenCL program built once per test process on the first OpenCL
// device (PoCL here), exactly as the hosts build it, and a way to run any of its
// kernels: buffers are host vectors copied in and read back, scalars and the
// block are passed by value, the launch is the frame rounded up to 16 x 16 groups.
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gpu/KernelStandIn.h"
#include "gpu/OpenCLProgram.h"
#include "gpu/StoredPrograms.h"

namespace kova::test {

// A buffer argument: the vector's contents go in, the device's come back.
template <typename T>
struct ClBuffer {
  std::vector<T>* data;
};
template <typename T>
ClBuffer<T> Buf(std::vector<T>& v) {
  return {&v};
}
// A null buffer argument (the optional reference layer).
struct ClNullBuffer {};

class StoredOpenCLProgram {
 public:
  // The process's one build; null when no OpenCL platform is installed.
  static StoredOpenCLProgram* Get() {
    static std::unique_ptr<StoredOpenCLProgram> program = Build({});
    return program.get();
  }
  // The stored text with a test's own kernels appended (it sees every helper of
  // the stored program), built once per process for each distinct text.
  static StoredOpenCLProgram* GetWithAppended(const std::string& appended) {
    static std::map<std::string, std::unique_ptr<StoredOpenCLProgram>> programs;
    auto found = programs.find(appended);
    if (found == programs.end()) found = programs.emplace(appended, Build(appended)).first;
    return found->second.get();
  }
  // The stored text with the library functions for the colour maths too (the
  // yardstick of the hosts' native colour maths), built once per process.
  static StoredOpenCLProgram* GetExactColourMaths() {
    static std::unique_ptr<StoredOpenCLProgram> program = Build({}, kOpenCLExactColourMathsLine);
    return program.get();
  }

  bool built() const { return build_.ok(); }
  const std::string& log() const { return build_.log; }
  cl_int status() const { return build_.status; }
  cl_context context() const { return session_.context.get(); }
  cl_command_queue queue() const { return session_.queue.get(); }
  cl_program program() const { return build_.program.get(); }
  const OpenCLDevice& device() const { return session_.device; }

  // Runs kernel `name` over globalW x globalH items rounded up to multiples of 16,
  // in groups of 16 x 16; reads every buffer back. CL_SUCCESS or the failing call's error.
  template <typename... Args>
  cl_int Run(const char* name, size_t globalW, size_t globalH, Args... args) {
    cl_int status = CL_SUCCESS;
    OpenCLKernelHandle kernel = CreateOpenCLKernel(program(), name, &status);
    if (status != CL_SUCCESS) return status;
    std::vector<OpenCLMemHandle> buffers;
    std::vector<std::pair<cl_mem, std::pair<void*, size_t>>> readBacks;
    cl_uint index = 0;
    auto setArg = [&](auto arg) {
      if (status != CL_SUCCESS) return;
      using A = decltype(arg);
      if constexpr (std::is_same_v<A, ClNullBuffer>) {
        status = clSetKernelArg(kernel.get(), index, sizeof(cl_mem), nullptr);
      } else if constexpr (requires { arg.data->data(); }) {
        const size_t bytes = arg.data->size() * sizeof((*arg.data)[0]);
        buffers.emplace_back(clCreateBuffer(context(), CL_MEM_READ_WRITE | CL_MEM_COPY_HOST_PTR, bytes,
                                            arg.data->data(), &status));
        if (status != CL_SUCCESS) return;
        cl_mem mem = buffers.back().get();
        readBacks.push_back({mem, {arg.data->data(), bytes}});
        status = clSetKernelArg(kernel.get(), index, sizeof(cl_mem), &mem);
      } else {
        status = clSetKernelArg(kernel.get(), index, sizeof(A), &arg);
      }
      ++index;
    };
    (setArg(args), ...);
    if (status != CL_SUCCESS) return status;
    const size_t global[2] = {(globalW + 15) / 16 * 16, (globalH + 15) / 16 * 16};
    const size_t local[2] = {16, 16};
    status = clEnqueueNDRangeKernel(queue(), kernel.get(), 2, nullptr, global, local, 0, nullptr, nullptr);
    if (status != CL_SUCCESS) return status;
    for (auto& [mem, where] : readBacks) {
      status = clEnqueueReadBuffer(queue(), mem, CL_TRUE, 0, where.second, where.first, 0, nullptr, nullptr);
      if (status != CL_SUCCESS) return status;
    }
    return clFinish(queue());
  }

 private:
  static std::unique_ptr<StoredOpenCLProgram> Build(std::string_view appended, std::string_view defines = {}) {
    OpenCLDevice device;
    if (FindFirstOpenCLDevice(&device) != OpenCLDeviceSearch::Found) return nullptr;
    auto program = std::make_unique<StoredOpenCLProgram>();
    if (CreateOpenCLSession(device, &program->session_) != CL_SUCCESS) return program;
    const std::string_view stored = StoredOpenCLSourceAE();
    std::vector<std::string_view> sources = {kOpenCLSourcePrefix, stored};
    if (!defines.empty()) sources.insert(sources.begin() + 1, defines);
    if (!appended.empty()) sources.push_back(appended);
    program->build_ = BuildOpenCLProgram(program->context(), device.device, sources, kOpenCLBuildOptions);
    return program;
  }

  OpenCLSession session_;
  OpenCLBuild build_;
};

// Runs kernel `name` on the C++ stand-in with the same arguments as
// StoredOpenCLProgram::Run: they are laid out as its CUDA parameter bank (buffers as
// their host addresses) and launched on the rounded-up grid. False when the stand-in
// refuses the bank.
template <typename... Args>
bool RunStandIn(std::string_view name, size_t globalW, size_t globalH, Args... args) {
  std::vector<unsigned char> bank;
  auto put = [&](const auto& value) {
    using V = std::decay_t<decltype(value)>;
    bank.resize((bank.size() + alignof(V) - 1) / alignof(V) * alignof(V));
    const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
    bank.insert(bank.end(), bytes, bytes + sizeof(V));
  };
  auto putArg = [&](auto arg) {
    using A = decltype(arg);
    if constexpr (std::is_same_v<A, ClNullBuffer>)
      put(static_cast<const void*>(nullptr));
    else if constexpr (requires { arg.data->data(); })
      put(static_cast<const void*>(arg.data->data()));
    else
      put(arg);
  };
  (putArg(args), ...);
  return RunCudaKernelFromBank(name, bank.data(), bank.size(), uint32_t((globalW + 15) / 16),
                               uint32_t((globalH + 15) / 16));
}

// Tests that need the stored program: skipped without an OpenCL platform, failed
// when the program does not build.
class StoredProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    cl_ = StoredOpenCLProgram::Get();
    if (!cl_) GTEST_SKIP() << "no OpenCL platform is installed (install an OpenCL ICD such as PoCL to run this test)";
    ASSERT_TRUE(cl_->built()) << "status " << cl_->status() << "\n" << cl_->log();
  }
  StoredOpenCLProgram* cl_ = nullptr;
};

// A frame of w x h pixels in a pitch of `pitch` pixels, 4 floats each; every float
// starts as `fill`.
struct TestFrame {
  uint32_t w, h;
  int pitch;
  std::vector<float> data;
  TestFrame(uint32_t width, uint32_t height, int pitchPixels, float fill)
      : w(width), h(height), pitch(pitchPixels), data(size_t(pitchPixels) * height * 4, fill) {}
  float* at(uint32_t x, uint32_t y) { return data.data() + (size_t(y) * pitch + x) * 4; }
};

// Frames hold (B, G, R, A); these write and read a pixel as (R, G, B, A).
inline void SetRGBA(TestFrame& f, uint32_t x, uint32_t y, float r, float g, float b, float a) {
  float* px = f.at(x, y);
  px[0] = b, px[1] = g, px[2] = r, px[3] = a;
}
struct RGBA {
  float r, g, b, a;
};
inline RGBA At(const TestFrame& f, uint32_t x, uint32_t y) {
  const float* px = f.data.data() + (size_t(y) * f.pitch + x) * 4;
  return {px[2], px[1], px[0], px[3]};
}
// A float that is neither infinite nor NaN, read from its bits (whatever the
// compiler's floating-point mode).
inline bool Finite(float v) { return (std::bit_cast<uint32_t>(v) & 0x7F800000u) != 0x7F800000u; }

}  // namespace kova::test
