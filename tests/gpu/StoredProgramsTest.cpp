// The stored OpenCL program: one text, carried twice, complete in itself, built
// on the device as the hosts build it, with its five kernels and the block as the
// host lays it out.
#include <gtest/gtest.h>

#include <string>

#include "StoredProgramFixture.h"
#include "gpu/KOVA_Shared.h"

namespace kova {
namespace {

using test::StoredProgramTest;

TEST(StoredOpenCLSource, BothCopiesAreTheSameCompleteZeroEndedText) {
  const std::string_view ae = StoredOpenCLSourceAE(), premiere = StoredOpenCLSourcePremiere();
  ASSERT_FALSE(ae.empty());
  EXPECT_EQ(ae, premiere);
  EXPECT_EQ(ae.data()[ae.size()], '\0');
  EXPECT_EQ(premiere.data()[premiere.size()], '\0');
  EXPECT_EQ(ae.find('\0'), std::string_view::npos);
  EXPECT_EQ(ae.find("#include"), std::string_view::npos);
  // The prefix the hosts put before it is 33 characters.
  EXPECT_EQ(kOpenCLSourcePrefix.size(), 33u);
  // The block and every kernel are in the one text, the kernels in creation order.
  size_t last = ae.find("typedef struct KOVAGPUParams");
  ASSERT_NE(last, std::string_view::npos);
  for (const char* name : kOpenCLKernelNames) {
    const size_t at = ae.find(std::string("KOVA_KERNEL(") + name + ",");
    ASSERT_NE(at, std::string_view::npos) << name;
    EXPECT_GT(at, last) << name;
    last = at;
  }
}

TEST_F(StoredProgramTest, BuildsWithoutHalfSupportAndCreatesTheFiveKernelsInOrder) {
  char extensions[4096] = {};
  clGetDeviceInfo(cl_->device().device, CL_DEVICE_EXTENSIONS, sizeof extensions - 1, extensions, nullptr);
  RecordProperty("device_half_support", std::string(extensions).find("cl_khr_fp16") != std::string::npos ? "yes" : "no");
  size_t count = 0;
  ASSERT_EQ(clGetProgramInfo(cl_->program(), CL_PROGRAM_NUM_KERNELS, sizeof count, &count, nullptr), CL_SUCCESS);
  EXPECT_EQ(count, std::size(kOpenCLKernelNames));
  std::vector<OpenCLKernelHandle> kernels;
  for (const char* name : kOpenCLKernelNames) {
    cl_int status = CL_SUCCESS;
    kernels.push_back(CreateOpenCLKernel(cl_->program(), name, &status));
    ASSERT_EQ(status, CL_SUCCESS) << name;
  }
  // Only the five: the compute-shader copy and the half conversions are not in this program.
  for (const char* name : {"KOVACopyKernel", "KOVA_Half4ToFloat4Kernel", "KOVA_Float4ToHalf4Kernel"}) {
    cl_int status = CL_SUCCESS;
    EXPECT_FALSE(CreateOpenCLKernel(cl_->program(), name, &status)) << name;
  }
}

// The stored text followed by a kernel that writes every field of the block it is
// given, by name: each comes back with the value the host put at its offset.
TEST_F(StoredProgramTest, EveryBlockFieldEchoesThroughTheStoredDeclaration) {
  std::string echo = "__kernel void KOVAParamsEcho(__global float* values, KOVAGPUParams p) {\n";
  size_t i = 0;
  for (const KOVAGPUParamsField& f : KOVAGPUParamsFieldTable())
    echo += "  values[" + std::to_string(i++) + "] = p." + std::string(f.name) + ";\n";
  echo += "}\n";
  const std::string_view sources[] = {kOpenCLSourcePrefix, StoredOpenCLSourceAE(), echo};
  OpenCLBuild build = BuildOpenCLProgram(cl_->context(), cl_->device().device, sources, kOpenCLBuildOptions);
  ASSERT_TRUE(build.ok()) << build.log;
  cl_int status = CL_SUCCESS;
  OpenCLKernelHandle kernel = CreateOpenCLKernel(build.program.get(), "KOVAParamsEcho", &status);
  ASSERT_EQ(status, CL_SUCCESS);

  KOVAGPUParams params{};
  for (size_t f = 0; f < KOVA_GPU_PARAMS_FIELD_COUNT; ++f) SetKOVAGPUParamsValue(params, f, 0.5f + 3.0f * float(f));
  OpenCLMemHandle values(clCreateBuffer(cl_->context(), CL_MEM_WRITE_ONLY, sizeof(KOVAGPUParams), nullptr, &status));
  ASSERT_EQ(status, CL_SUCCESS);
  cl_mem mem = values.get();
  ASSERT_EQ(clSetKernelArg(kernel.get(), 0, sizeof mem, &mem), CL_SUCCESS);
  ASSERT_EQ(clSetKernelArg(kernel.get(), 1, sizeof params, &params), CL_SUCCESS);
  const size_t one = 1;
  ASSERT_EQ(clEnqueueNDRangeKernel(cl_->queue(), kernel.get(), 1, nullptr, &one, nullptr, 0, nullptr, nullptr),
            CL_SUCCESS);
  KOVAGPUParams back{};
  ASSERT_EQ(clEnqueueReadBuffer(cl_->queue(), mem, CL_TRUE, 0, sizeof back, &back, 0, nullptr, nullptr), CL_SUCCESS);
  for (size_t f = 0; f < KOVA_GPU_PARAMS_FIELD_COUNT; ++f)
    EXPECT_EQ(KOVAGPUParamsValue(back, f), 0.5f + 3.0f * float(f)) << KOVAGPUParamsFieldTable()[f].name;
}

}  // namespace
}  // namespace kova
