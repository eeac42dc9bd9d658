// The effect's GPU device set-up and set-down through kova-host: `kova-host gpu`
// on each framework, the failure table (by injection or a withheld suite), the
// Direct3D 12 replacement shaders beside the module, the command-log lines, the
// host's OpenCL layer and the GPU device's worlds and leak report.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>

#include "HostTestSupport.h"
#include "gpu/GPUDeviceData.h"
#include "host/CliHost.h"
#include "host/Json.h"
#include "host/OpenCLLayer.h"
#include "platform/d3d12/D3D12StandIn.h"

namespace kova::host {
namespace {

// Most tests here start the host executable as a child process with TEMP in a fresh folder, then
// judge the run by its exit status, its JSON document, its stderr text and the log file left in
// that folder. The fixture's tests instead drive a Session inside the test process, where the
// record behind gpu_data, the handle counts and the device can be read directly. In both, set-up
// comes before set-down, and the leak list is read last. The final test starts neither: it
// compares the module's imported symbols with the calls the OpenCL layer knows.
struct GpuRun {
  test::ExeResult run;
  Json doc;
};

// kova-host gpu with TEMP in `temp`.
GpuRun RunGpuExe(const std::string& temp, std::vector<std::string> args) {
  args.insert(args.begin(), "gpu");
  GpuRun g{test::RunHostExe(args, {"TEMP=" + temp}), Json()};
  // A run that prints nothing leaves doc as a default Json instead of parsing empty text. A failed
  // set-up still prints its document, which the failure table relies on.
  if (!g.run.out.empty()) g.doc = Json::Parse(g.run.out);
  return g;
}

std::vector<std::string> Strings(const Json& a) {
  std::vector<std::string> v;
  for (size_t i = 0; i < a.size(); ++i) v.push_back(a[i].AsString());
  return v;
}

// A file that cannot be opened gives an empty list, so a missing log and an empty one look alike
// here. A test that needs the file to be absent must ask the file system.
std::vector<std::string> LogLines(const std::string& file) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(GPUDeviceCommand, OpenCLBuildsTheProgramAndSetDownReleasesItOnce) {
  test::TempDir dir;
  const GpuRun g = RunGpuExe(dir.path(), {"--gpu", "opencl"});
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  EXPECT_EQ(g.doc["framework"].AsInt(), 1);
  EXPECT_EQ(g.doc["setup"]["result"].AsInt(), 0);
  EXPECT_EQ(g.doc["setup"]["out_flags2"].AsInt(), 0x2000000);
  EXPECT_TRUE(g.doc["setup"]["gpu_data"].AsBool());
  EXPECT_EQ(g.doc["setdown"]["result"].AsInt(), 0);
  // The vectors are compared element by element, so the order of the kernels is checked as well as
  // their names.
  EXPECT_EQ(Strings(g.doc["opencl"]["kernels"]),
            (std::vector<std::string>{"KOVARenderKernel", "KOVABloomCompositeKernel", "KOVABlendCopyKernel",
                                      "KOVABlendAccKernel", "KOVAAPLCollectKernel"}));
  // Five kernels, the copy kernel being the blend-copy kernel: five releases, not six.
  EXPECT_EQ(g.doc["opencl"]["released"]["kernels"].AsInt(), 5);
  EXPECT_EQ(g.doc["opencl"]["released"]["programs"].AsInt(), 1);
  EXPECT_EQ(g.doc["leaks"].size(), 0u) << g.run.out;

  // The command log: the first line and the END line with the handle returned.
  const std::vector<std::string> lines = LogLines(dir.File("KOVA_PrCmd_log.txt"));
  // This must stop the test on a mismatch, because both lines are indexed next.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "GPUDeviceSetup: appl_id=0x46585443 what_gpu=1 device_index=0");
  // The handle's value differs from run to run, so a pattern takes its digits. regex_match has to
  // cover the whole line, so extra text at either end fails too.
  EXPECT_TRUE(std::regex_match(
      lines[1], std::regex("GPUDeviceSetup END: framework=1 out_flags2=0x02000000 gpu_data=0x[0-9a-f]+ err=0")))
      << lines[1];
}

TEST(GPUDeviceCommand, FailureTableLeavesNothingBehind) {
  const struct {
    const char* gpu;
    std::vector<std::string> args;
    int result;
    int kernels_released, programs_released;
  } rows[] = {
      {"opencl", {"--without", "PF Handle Suite@2"}, 516, 0, 0},
      {"opencl", {"--inject", "handle-alloc"}, 4, 0, 0},
      {"opencl", {"--without", "PF GPU Device Suite"}, 516, 0, 0},
      {"opencl", {"--inject", "device-info"}, 513, 0, 0},
      {"opencl", {"--inject", "cl:clCreateProgramWithSource"}, 512, 0, 0},
      {"opencl", {"--inject", "cl:clBuildProgram"}, 514, 0, 1},
      {"opencl", {"--inject", "cl:clCreateKernel@3"}, 514, 2, 1},
      {"d3d12", {"--inject", "dx:context"}, 512, 0, 0},
      {"d3d12", {"--inject", "d3d12:pipeline"}, 512, 0, 0},
      {"d3d12", {"--inject", "d3d12:allocator"}, 512, 0, 0},
      {"d3d12", {"--without", "PF GPU Device Suite"}, 516, 0, 0},
  };
  // The release counts follow how far set-up got. With clCreateProgramWithSource failing there is
  // no program to release; with clBuildProgram failing there is one; with the third clCreateKernel
  // failing there are the two kernels already made and the program. Direct3D 12 rows expect zero
  // for both, as they make no OpenCL objects.
  for (const auto& row : rows) {
    test::TempDir dir;
    std::vector<std::string> args{"--gpu", row.gpu};
    args.insert(args.end(), row.args.begin(), row.args.end());
    const GpuRun g = RunGpuExe(dir.path(), args);
    // The last argument is the fault or the withheld suite, so it tells the rows apart in a
    // failure message.
    const std::string what = std::string(row.gpu) + " " + row.args.back();
    EXPECT_EQ(g.run.status, 1) << what << ": " << g.run.err;
    EXPECT_EQ(g.doc["setup"]["result"].AsInt(), row.result) << what;
    EXPECT_FALSE(g.doc["setup"]["gpu_data"].AsBool()) << what;
    EXPECT_EQ(g.doc["setup"]["out_flags2"].AsInt(), 0) << what;
    EXPECT_EQ(g.doc["opencl"]["released"]["kernels"].AsInt(), row.kernels_released) << what;
    EXPECT_EQ(g.doc["opencl"]["released"]["programs"].AsInt(), row.programs_released) << what;
    // No handle, suite, OpenCL or Direct3D 12 object, nor a device or queue reference, is left.
    EXPECT_EQ(g.doc["leaks"].size(), 0u) << what << ": " << g.run.out;
  }
}

TEST(GPUDeviceCommand, ALeftKernelIsReportedByTheOpenCLLayer) {
  test::TempDir dir;
  // The second release of set-down (the blend-accumulate kernel) fails: that kernel stays.
  const GpuRun g = RunGpuExe(dir.path(), {"--gpu", "opencl", "--inject", "cl:clReleaseKernel@2"});
  // A kernel left behind does not change the exit status: it shows only in the leak list and on
  // stderr, so a test that checks the status alone would miss it.
  ASSERT_EQ(g.run.status, 0) << g.run.err;
  EXPECT_EQ(g.doc["opencl"]["released"]["kernels"].AsInt(), 4);
  const std::vector<std::string> leaks = Strings(g.doc["leaks"]);
  ASSERT_FALSE(leaks.empty());
  EXPECT_NE(leaks[0].find("(KOVABlendAccKernel) made by the effect and not released"), std::string::npos) << leaks[0];
  EXPECT_NE(g.run.err.find("KOVABlendAccKernel"), std::string::npos) << g.run.err;
}

TEST(GPUDeviceCommand, Direct3D12ReplacementShadersBesideTheModule) {
  test::TempDir dir;
  // The module is copied away from its build folder so that the test decides whether a
  // DirectX_Assets folder lies beside it.
  std::filesystem::copy_file(KOVA_MODULE_PATH, dir.File("libkova.so"));
  // Both runs use these same arguments, fault included. The only difference between the 512 and
  // the success is the pair of files copied in between.
  const std::vector<std::string> args{"--gpu", "d3d12", "--module", dir.File("libkova.so"), "--inject",
                                      "dx:stored:KOVARenderKernel"};
  const GpuRun missing = RunGpuExe(dir.path(), args);
  EXPECT_EQ(missing.doc["setup"]["result"].AsInt(), 512) << missing.run.err;
  EXPECT_EQ(missing.doc["leaks"].size(), 0u) << missing.run.out;

  const std::filesystem::path assets = std::filesystem::path(KOVA_MODULE_PATH).parent_path() / "DirectX_Assets";
  // copy_file does not create parent folders, so this has to come before the loop.
  std::filesystem::create_directory(dir.File("DirectX_Assets"));
  for (const char* ext : {".cso", ".rs"})
    std::filesystem::copy_file(assets / (std::string("KOVARenderKernel") + ext),
                               dir.File("DirectX_Assets/KOVARenderKernel") + ext);
  const GpuRun found = RunGpuExe(dir.path(), args);
  ASSERT_EQ(found.run.status, 0) << found.run.err;
  EXPECT_EQ(found.doc["setup"]["out_flags2"].AsInt(), 0x2000000);
  EXPECT_EQ(found.doc["leaks"].size(), 0u) << found.run.out;
}

TEST(GPUDeviceCommand, OtherFrameworksAndTheEditingHost) {
  test::TempDir dir;
  const GpuRun cuda = RunGpuExe(dir.path(), {"--gpu", "cuda"});
  ASSERT_EQ(cuda.run.status, 0) << cuda.run.err;
  EXPECT_EQ(cuda.doc["setup"]["out_flags2"].AsInt(), 0x2000000);
  EXPECT_TRUE(cuda.doc["setup"]["gpu_data"].AsBool());

  // Metal's set-up succeeds and returns gpu_data but leaves out_flags2 at 0, so neither the exit
  // status nor the record shows that the flag is unset.
  const GpuRun metal = RunGpuExe(dir.path(), {"--gpu", "metal"});
  ASSERT_EQ(metal.run.status, 0) << metal.run.err;
  EXPECT_EQ(metal.doc["setup"]["out_flags2"].AsInt(), 0);
  EXPECT_TRUE(metal.doc["setup"]["gpu_data"].AsBool());

  // A separate folder keeps the log free of lines from the CUDA and Metal runs above.
  test::TempDir premiere_dir;
  const GpuRun premiere = RunGpuExe(premiere_dir.path(), {"--gpu", "opencl", "--host", "premiere", "--verbose"});
  ASSERT_EQ(premiere.run.status, 0) << premiere.run.err;
  EXPECT_EQ(premiere.doc["setup"]["result"].AsInt(), 0);
  EXPECT_FALSE(premiere.doc["setup"]["gpu_data"].AsBool());
  EXPECT_EQ(premiere.doc["opencl"]["kernels"].size(), 0u);
  EXPECT_NE(premiere.run.err.find("handles: 0 made"), std::string::npos) << premiere.run.err;
  // Only the first set-up line, among the editing host's command lines.
  std::vector<std::string> setup_lines;
  // The prefix matches both "GPUDeviceSetup:" and "GPUDeviceSetup END:". Expecting exactly one
  // line therefore also proves that no END line was written.
  for (const std::string& line : LogLines(premiere_dir.File("KOVA_PrCmd_log.txt")))
    if (line.starts_with("GPUDeviceSetup")) setup_lines.push_back(line);
  EXPECT_EQ(setup_lines, (std::vector<std::string>{"GPUDeviceSetup: appl_id=0x50724D72 what_gpu=1 device_index=0"}));
}

TEST(GPUDeviceCommand, BadInputExitsTwoBeforeTheModuleIsSetUp) {
  test::TempDir dir;
  const struct { std::vector<std::string> args; const char* reason; } cases[] = {
      {{"--gpu", "vulkan"}, "--gpu wants opencl, cuda, d3d12, metal or off"},
      {{"--inject", "cl:clFrobnicate"}, "no OpenCL call 'clFrobnicate'"},
      {{"--inject", "cuda:cudaFrob"}, "no CUDA call"},
      {{"--inject", "d3d12:wait"}, "no Direct3D 12 call 'wait'"},
      {{"--inject", "dx:stored:"}, "context, stored:NAME or dispatch:NAME"},
      {{"--inject", "handle-alloc@0"}, "N must be"},
      {{"--inject", "cuda-launch:KOVARenderKernel@2"}, "takes no @N"},
      {{"--inject", "device-info:1"}, "takes no key"},
  };
  for (const auto& c : cases) {
    const GpuRun g = RunGpuExe(dir.path(), c.args);
    // Status 2 is kept for bad input; a set-up that starts and then fails exits with 1, as in the
    // failure table.
    EXPECT_EQ(g.run.status, 2) << c.args.back() << ": " << g.run.err;
    EXPECT_NE(g.run.err.find(c.reason), std::string::npos) << g.run.err;
    EXPECT_TRUE(g.run.out.empty()) << g.run.out;
  }
  // The cases share one folder, so a single check after the loop covers them all: had one reached
  // set-up, its log lines would be here.
  EXPECT_FALSE(std::filesystem::exists(dir.File("KOVA_PrCmd_log.txt")));
}

// In the process: the records of set-up and set-down themselves.
class GPUDeviceSession : public ::testing::Test {
 protected:
  void SetUp() override {
    // The session runs in this process, so TEMP goes into the process's own environment rather
    // than into a child's.
    setenv("TEMP", dir_.path().c_str(), 1);
  }
  void TearDown() override { unsetenv("TEMP"); }
  // As a member, the folder is made before SetUp and removed after TearDown, so it exists for as
  // long as TEMP names it.
  test::TempDir dir_;
};

TEST_F(GPUDeviceSession, CudaRecordHoldsOnlyFrameworkAndIndex) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1, GpuChoice::Cuda});
  ASSERT_EQ(session.GlobalSetup(), PF_Err_NONE);
  ASSERT_EQ(session.GPUDeviceSetup().err, PF_Err_NONE);
  // The record is read between set-up and set-down, while the session still holds its gpu_data.
  const KOVAGPUDeviceData* record = GPUDeviceDataOf(session.gpu_data());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->framework, PF_GPU_Framework_CUDA);
  EXPECT_EQ(record->deviceIndex, 0u);
  EXPECT_EQ(record->clProgram, nullptr);
  EXPECT_EQ(record->clRenderKernel, nullptr);
  EXPECT_FALSE(record->dxDevice);
  EXPECT_FALSE(record->dxContext);
  EXPECT_EQ(session.GPUDeviceSetdown().err, PF_Err_NONE);
  session.Finish();
  EXPECT_TRUE(HostProblems(session).empty());
}

TEST_F(GPUDeviceSession, MissingRecordsAndNullGpuData) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1, GpuChoice::Metal});
  ASSERT_EQ(session.GlobalSetup(), PF_Err_NONE);
  // Run without arguments passes no extra record, and both commands answer that with an error.
  EXPECT_EQ(session.Run(PF_Cmd_GPU_DEVICE_SETUP).err, PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(session.Run(PF_Cmd_GPU_DEVICE_SETDOWN).err, PF_Err_INTERNAL_STRUCT_DAMAGED);
  // Value-initialising leaves gpu_data null. Set-down accepts that as nothing to release, unlike
  // the missing extra record above.
  PF_GPUDeviceSetdownInput input{};
  PF_GPUDeviceSetdownExtra extra{&input};
  CommandArgs args;
  args.extra = &extra;
  EXPECT_EQ(session.Run(PF_Cmd_GPU_DEVICE_SETDOWN, args).err, PF_Err_NONE);
  EXPECT_EQ(input.gpu_data, nullptr);
  EXPECT_EQ(session.handles().stats().allocations, 0);
  session.Finish();
}

TEST_F(GPUDeviceSession, GPUWorldsAreHostCallsAndAreReported) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1, GpuChoice::D3D12});
  HostGpuDevice& device = *session.gpu_device();
  // The effect's first resource fails; the host's own world allocation is not counted.
  session.faults().Add(InjectedFault::Parse("d3d12:resource@1"));
  PF_EffectWorld* world = nullptr;
  ASSERT_EQ(device.NewWorld(8, 4, kFmtGPUFloatBGRA, &world), PF_Err_NONE);
  size_t bytes = 0;
  void* memory = nullptr;
  EXPECT_EQ(device.WorldSize(world, &bytes), PF_Err_NONE);
  // 8 pixels of four 4-byte floats make a row of 128 bytes, and 4 rows make 512, with no row
  // padding.
  EXPECT_EQ(bytes, 8u * 16u * 4u);
  EXPECT_EQ(device.WorldData(world, &memory), PF_Err_NONE);
  // On Direct3D 12 the world's data pointer is a resource, not addressable pixels, and its width
  // is the size in bytes.
  EXPECT_EQ(static_cast<d3d12::Resource*>(memory)->GetDesc().width, bytes);
  d3d12::ResourceDesc desc;
  desc.width = 256;
  desc.layout = d3d12::TextureLayout::RowMajor;
  d3d12::Resource* refused = nullptr;
  // Called on the device directly, this creation counts as the effect's first and takes the fault,
  // which shows that NewWorld did not use it up.
  EXPECT_TRUE(d3d12::Failed(static_cast<d3d12::Device*>(device.info().devicePV)
                                ->CreateCommittedResource(d3d12::HeapType::Default, desc, d3d12::kStateCommon, &refused)));
  // The problems are gathered while the world is still alive. After DisposeWorld the same call
  // returns nothing, so the refused resource left no trace either.
  const std::vector<std::string> problems = HostProblems(session);
  EXPECT_NE(std::find(problems.begin(), problems.end(), "1 GPU world(s) not disposed"), problems.end());
  EXPECT_EQ(device.DisposeWorld(world), PF_Err_NONE);
  EXPECT_TRUE(HostProblems(session).empty());
}

TEST(OpenCLLayer, CoversEveryOpenCLCallOfTheModule) {
  FILE* nm = popen("nm -D --undefined-only " KOVA_MODULE_PATH " 2>/dev/null", "r");
  ASSERT_NE(nm, nullptr);
  std::set<std::string> imports;
  char line[512];
  while (std::fgets(line, sizeof line, nm)) {
    // An undefined symbol is listed as "U clBuildProgram@VERSION", so the name begins two
    // characters after the 'U'. The next line cuts it at the version mark or the newline.
    std::string name = std::string(line).substr(std::string(line).find('U') + 2);
    name = name.substr(0, name.find_first_of("@\n"));
    // The capital after "cl" keeps clBuildProgram and drops C library names such as close and
    // clock. The size is tested before name[2] is read, and the cast is needed because isupper is
    // undefined for negative values.
    if (name.starts_with("cl") && name.size() > 2 && std::isupper(static_cast<unsigned char>(name[2])))
      imports.insert(name);
  }
  // popen succeeds as long as the shell starts, so a missing nm shows only in the status that
  // pclose returns.
  const int status = pclose(nm);
  if (status != 0 || imports.empty()) GTEST_SKIP() << "nm is not available";
  // EXPECT rather than ASSERT lets one run name every import that the layer does not cover.
  for (const std::string& name : imports) EXPECT_TRUE(IsInterposedOpenCLCall(name)) << name;
}

}  // namespace
}  // namespace kova::host
