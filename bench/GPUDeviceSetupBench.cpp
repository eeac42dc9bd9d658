// The effect's GPU device set-up on OpenCL, where PoCL builds the stored program:
// one run of `kova-host gpu --gpu opencl` (load the module, global set-up, the
// device's context and queue, set-up with the program build and its five
// kernels, set-down) per iteration. Cold: PoCL's kernel cache in a new empty
// folder each time, so the program is compiled; warm: one folder that the first
// run filled. The difference of the two is the compile. Time column: ms per run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// Runs kova-host gpu --gpu opencl with POCL_CACHE_DIR=`cache`; false when it fails.
bool RunGpuSetup(const std::string& cache) {
  std::vector<std::string> env_text{"POCL_CACHE_DIR=" + cache};
  for (char** e = environ; *e; ++e)
    if (std::string(*e).rfind("POCL_CACHE_DIR=", 0) != 0) env_text.emplace_back(*e);
  std::vector<char*> envp;
  for (std::string& s : env_text) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string exe = KOVA_HOST_EXE, sub = "gpu", gpu = "--gpu", opencl = "opencl";
  char* argv[] = {exe.data(), sub.data(), gpu.data(), opencl.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::filesystem::path NewCacheFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kova-pocl-bench-XXXXXX").string();
  return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

void BM_GPUDeviceSetupOpenCLCold(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::filesystem::path cache = NewCacheFolder();
    state.ResumeTiming();
    if (!RunGpuSetup(cache.string())) state.SkipWithError("kova-host gpu failed");
    state.PauseTiming();
    std::filesystem::remove_all(cache);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GPUDeviceSetupOpenCLCold)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GPUDeviceSetupOpenCLWarm(benchmark::State& state) {
  const std::filesystem::path cache = NewCacheFolder();
  if (!RunGpuSetup(cache.string())) state.SkipWithError("kova-host gpu failed");  // fills the cache
  for (auto _ : state)
    if (!RunGpuSetup(cache.string())) state.SkipWithError("kova-host gpu failed");
  std::filesystem::remove_all(cache);
}
BENCHMARK(BM_GPUDeviceSetupOpenCLWarm)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
