// The kernels' view of the parameter block equals the host's: a kernel built from
// the embedded block declaration reads a block whose fields all differ and writes
// each field back by name, with its offset as the kernel computes it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gpu/KOVA_Shared.h"
#include "gpu/OpenCLProgram.h"
#include "gpu/kernels/EmbeddedKernelSources.h"

namespace kova {
namespace {

// Compiles small kernels at run time against the block declaration and compares what the device
// sees with the host's field table. The tests share one device session, held in static members and
// opened once for the suite; SetUp checks how that went before each test, so a test body can rely
// on session_. Each test hands its kernel text to Build. One goes on to launch the kernel and read
// two buffers back; the others pin how a failed build and an unknown kernel name are reported.
constexpr size_t kFields = KOVA_GPU_PARAMS_FIELD_COUNT;

class OpenCLParams : public ::testing::Test {
 protected:
  // Only records the outcome, leaving SetUp to skip or fail each test. session_ is allocated
  // before creation and so is non-null even if that fails; createStatus_ tells whether it is
  // usable.
  static void SetUpTestSuite() {
    OpenCLDevice device;
    search_ = FindFirstOpenCLDevice(&device);
    if (search_ != OpenCLDeviceSearch::Found) return;
    session_ = std::make_unique<OpenCLSession>();
    createStatus_ = CreateOpenCLSession(device, session_.get());
  }
  static void TearDownTestSuite() { session_.reset(); }

  void SetUp() override {
    if (search_ == OpenCLDeviceSearch::NoPlatform)
      GTEST_SKIP() << "no OpenCL platform is installed (install an OpenCL ICD such as PoCL to run this test)";
    ASSERT_EQ(search_, OpenCLDeviceSearch::Found) << "an OpenCL platform exists but offers no available device";
    ASSERT_EQ(createStatus_, CL_SUCCESS);
  }

  OpenCLBuild Build(const std::string& kernelText) {
    // Order matters: the macro has to precede the header text, and the header has to declare
    // KOVAGPUParams before the kernel names it.
    const std::string_view sources[] = {"#define GF_OPENCL_SUPPORTS_16F 0\n", kernels::KOVA_Shared_h, kernelText};
    return BuildOpenCLProgram(session_->context.get(), session_->device.device, sources,
                              "-cl-single-precision-constant -cl-fast-relaxed-math");
  }

  static inline OpenCLDeviceSearch search_ = OpenCLDeviceSearch::NoPlatform;
  static inline cl_int createStatus_ = CL_SUCCESS;
  static inline std::unique_ptr<OpenCLSession> session_;
};

// out values[i] = p.<field i>; offsets[i] = its byte offset in the kernel's struct; offsets[218] = sizeof.
std::string EchoKernelText() {
  std::string text =
      "__kernel void KOVAParamsEcho(__global float* values, __global uint* offsets, KOVAGPUParams p) {\n"
      "  if (get_global_id(0) != 0) return;\n"
      "  const char* base = (const char*)&p;\n";
  size_t i = 0;
  for (const KOVAGPUParamsField& f : KOVAGPUParamsFieldTable()) {
    // The index follows table order, so slot i matches host index i: field 183 yields "values[183]
    // = p.halationThreshold;" and should report offset 732.
    const std::string name = f.name, index = std::to_string(i++);
    text += "  values[" + index + "] = p." + name + ";\n";
    text += "  offsets[" + index + "] = (uint)((const char*)&p." + name + " - base);\n";
  }
  text += "  offsets[" + std::to_string(kFields) + "] = (uint)sizeof(KOVAGPUParams);\n}\n";
  return text;
}

TEST_F(OpenCLParams, KernelReadsEveryFieldByNameAtTheHostOffset) {
  OpenCLBuild build = Build(EchoKernelText());
  ASSERT_TRUE(build.ok()) << "status " << build.status << "\n" << build.log;
  cl_int status = CL_SUCCESS;
  OpenCLKernelHandle kernel = CreateOpenCLKernel(build.program.get(), "KOVAParamsEcho", &status);
  ASSERT_EQ(status, CL_SUCCESS);

  KOVAGPUParams params{};
  // Steps of 1.25 from -100 (field 0) to 171.25 (field 217) are exact in a float, so the values
  // can be compared for equality and a swapped pair shows up.
  for (size_t i = 0; i < kFields; ++i) SetKOVAGPUParamsValue(params, i, -100.0f + 1.25f * float(i));

  cl_context context = session_->context.get();
  OpenCLMemHandle values(clCreateBuffer(context, CL_MEM_WRITE_ONLY, kFields * sizeof(float), nullptr, &status));
  ASSERT_EQ(status, CL_SUCCESS);
  OpenCLMemHandle offsets(
      clCreateBuffer(context, CL_MEM_WRITE_ONLY, (kFields + 1) * sizeof(cl_uint), nullptr, &status));
  ASSERT_EQ(status, CL_SUCCESS);
  // clSetKernelArg takes the address of a cl_mem, hence these plain copies; values and offsets
  // keep ownership.
  cl_mem valuesMem = values.get(), offsetsMem = offsets.get();
  ASSERT_EQ(clSetKernelArg(kernel.get(), 0, sizeof(cl_mem), &valuesMem), CL_SUCCESS);
  ASSERT_EQ(clSetKernelArg(kernel.get(), 1, sizeof(cl_mem), &offsetsMem), CL_SUCCESS);
  // Passed by value, so OpenCL rejects the call if the kernel's struct differs in size.
  ASSERT_EQ(clSetKernelArg(kernel.get(), 2, sizeof(KOVAGPUParams), &params), CL_SUCCESS);

  cl_command_queue queue = session_->queue.get();
  const size_t global = 1;
  ASSERT_EQ(clEnqueueNDRangeKernel(queue, kernel.get(), 1, nullptr, &global, nullptr, 0, nullptr, nullptr),
            CL_SUCCESS);
  std::vector<float> gotValues(kFields);
  std::vector<cl_uint> gotOffsets(kFields + 1);
  // CL_TRUE waits for the copy, so the vector is ready on return. No events are passed: running
  // after the kernel rests on the queue's order.
  ASSERT_EQ(clEnqueueReadBuffer(queue, valuesMem, CL_TRUE, 0, kFields * sizeof(float), gotValues.data(), 0, nullptr,
                                nullptr),
            CL_SUCCESS);
  ASSERT_EQ(clEnqueueReadBuffer(queue, offsetsMem, CL_TRUE, 0, (kFields + 1) * sizeof(cl_uint), gotOffsets.data(), 0,
                                nullptr, nullptr),
            CL_SUCCESS);

  for (size_t i = 0; i < kFields; ++i) {
    const KOVAGPUParamsField& f = KOVAGPUParamsFieldTable()[i];
    EXPECT_EQ(gotValues[i], KOVAGPUParamsValue(params, i)) << f.name;
    EXPECT_EQ(gotOffsets[i], f.offset) << f.name;
  }
  EXPECT_EQ(gotOffsets[kFields], sizeof(KOVAGPUParams));
}

TEST_F(OpenCLParams, FailedBuildReportsStatusAndLog) {
  OpenCLBuild build = Build("__kernel void Broken(__global float* o) { o[0] = undeclaredName; }\n");
  EXPECT_FALSE(build.ok());
  EXPECT_EQ(build.status, CL_BUILD_PROGRAM_FAILURE);
  EXPECT_FALSE(build.program);
  // Looks for the identifier alone because the wording of the message depends on the OpenCL
  // compiler.
  EXPECT_NE(build.log.find("undeclaredName"), std::string::npos) << build.log;
}

TEST_F(OpenCLParams, MissingKernelNameGivesNoKernel) {
  OpenCLBuild build = Build("__kernel void Present(__global float* o) { o[0] = 1.0f; }\n");
  ASSERT_TRUE(build.ok()) << build.log;
  cl_int status = CL_SUCCESS;
  // The build succeeded, so the error can only come from the name lookup.
  OpenCLKernelHandle kernel = CreateOpenCLKernel(build.program.get(), "Absent", &status);
  EXPECT_FALSE(kernel);
  EXPECT_EQ(status, CL_INVALID_KERNEL_NAME);
}

}  // namespace
}  // namespace kova
