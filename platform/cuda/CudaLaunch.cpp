// The registered kernels and their launches. A launch packs its arguments into
// the kernel's bank, checks the configuration (16 x 16 x 1 blocks, a grid of at
// least one group, one layer deep) and the addresses it passes, then runs the
// grid's group rows on the stand-in's threads; every group row runs on exactly
// one thread and writes what it would write alone, so the bytes never depend on
// the thread count.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "platform/cuda/CudaState.h"

namespace kova::cudart {
namespace {

constexpr unsigned kBlockSide = 16;

unsigned CoresForThisProcess() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return unsigned(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

// One accepted launch, copied out of the state so that it runs without the lock.
struct LaunchWork {
  std::string name;
  CudaKernelRunner run;
  std::vector<uint8_t> bank;
  dim3 grid;
  unsigned threads;
};

// Runs every group row once, handing rows out to `work.threads` threads in turn;
// false when a row did not run.
bool RunGroupRows(const LaunchWork& work) {
  std::atomic<uint32_t> nextRow{0};
  std::atomic<bool> ok{true};
  auto worker = [&] {
    for (uint32_t row = nextRow++; row < work.grid.y; row = nextRow++)
      if (!work.run(work.name, work.bank.data(), work.bank.size(), work.grid.x, work.grid.y, row, row + 1))
        ok = false;
  };
  const unsigned threads = std::min<unsigned>(std::max(work.threads, 1u), work.grid.y);
  std::vector<std::thread> helpers;
  helpers.reserve(threads - 1);
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back(worker);
  worker();
  for (std::thread& t : helpers) t.join();
  return ok;
}

bool Listed(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace
}  // namespace kova::cudart

namespace kova {

int CudaRegisterImage(std::span<const uint8_t> image) {
  cudart::State& s = cudart::GlobalState();
  std::lock_guard lock(s.mutex);
  const int handle = s.nextImage++;
  s.images[handle].image.assign(image.begin(), image.end());
  return handle;
}

void CudaRegisterKernel(int image, const void* function, std::string_view name, uint32_t bankBytes,
                        std::span<const CudaBankArgument> arguments, CudaKernelRunner run) {
  cudart::State& s = cudart::GlobalState();
  std::lock_guard lock(s.mutex);
  const auto it = s.images.find(image);
  if (it == s.images.end() || !function || !run) return;
  it->second.kernels.emplace_back(name);
  s.kernels[function] = {image, std::string(name), bankBytes, {arguments.begin(), arguments.end()}, run};
}

void CudaUnregisterImage(int image) {
  cudart::State& s = cudart::GlobalState();
  std::lock_guard lock(s.mutex);
  s.images.erase(image);
  std::erase_if(s.kernels, [image](const auto& entry) { return entry.second.image == image; });
}

}  // namespace kova

using kova::CudaCall;
using kova::CudaEvent;
using kova::cudart::CudaCallScope;

// Configuration errors come back from the launch itself; an address outside
// device memory, a failing run and a run after an earlier fault on the stream
// leave (or keep) an error pending on the stream for its next synchronisation.
extern "C" KOVA_CUDART_API cudaError_t cudaLaunchKernel(const void* func, dim3 gridDim, dim3 blockDim, void** args,
                                                        size_t sharedMem, cudaStream_t stream) {
  using namespace kova::cudart;
  CudaCallScope call(CudaCall::LaunchKernel);
  State& s = call.state();
  const auto kernel = s.kernels.find(func);
  const auto pending = FindStream(s, stream);
  cudaError_t result = call.Hooked();
  if (result == cudaSuccess && kernel == s.kernels.end()) result = cudaErrorInvalidDeviceFunction;
  if (result == cudaSuccess && pending == s.streams.end()) result = cudaErrorInvalidResourceHandle;
  if (result == cudaSuccess &&
      (blockDim.x != kBlockSide || blockDim.y != kBlockSide || blockDim.z != 1 || gridDim.x == 0 ||
       gridDim.y == 0 || gridDim.z != 1 || Listed(s.refused, kernel->second.name)))
    result = cudaErrorInvalidConfiguration;
  if (result == cudaSuccess && !args && !kernel->second.arguments.empty()) result = cudaErrorInvalidValue;

  LaunchWork work{};
  CudaEvent event{};
  event.kind = CudaEvent::Kind::Launch;
  event.result = result;
  event.stream = stream;
  event.grid = gridDim;
  event.block = blockDim;
  if (kernel != s.kernels.end()) {
    const RegisteredKernel& k = kernel->second;
    event.kernel = k.name;
    event.arguments = k.arguments;
    if (result == cudaSuccess) {
      work = {k.name, k.run, std::vector<uint8_t>(k.bankBytes, 0), gridDim,
              s.threads ? s.threads : CoresForThisProcess()};
      for (size_t i = 0; i < k.arguments.size(); ++i)
        std::memcpy(work.bank.data() + k.arguments[i].offset, args[i], k.arguments[i].bytes);
      event.bank = work.bank;
    }
  }
  Record(s, std::move(event));
  if (result != cudaSuccess) return call.Result(result);

  // Accepted: what the run meets is the stream's business.
  cudaError_t& streamError = pending->second;
  if (streamError != cudaSuccess) return call.Result(cudaSuccess);
  for (const kova::CudaBankArgument& a : kernel->second.arguments) {
    if (!a.pointer) continue;
    const void* address = nullptr;
    std::memcpy(&address, work.bank.data() + a.offset, sizeof address);
    if (address && !IsDeviceRange(s, address, 1)) {
      streamError = cudaErrorIllegalAddress;
      return call.Result(cudaSuccess);
    }
  }
  if (const auto failing = s.failingRuns.find(work.name); failing != s.failingRuns.end()) {
    streamError = failing->second;
    return call.Result(cudaSuccess);
  }
  call.lock().unlock();
  const bool ran = RunGroupRows(work);
  call.lock().lock();
  if (!ran) {
    const auto again = FindStream(s, stream);
    if (again != s.streams.end()) again->second = cudaErrorLaunchFailure;
  }
  return call.Result(cudaSuccess);
}
