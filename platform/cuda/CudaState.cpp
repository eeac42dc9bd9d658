/*
 * Builds the one process-wide state and gives the runtime calls their shared steps. A call
 * constructs a CudaCallScope, which takes the lock and settles whether a hook ends the call, then
 * looks up device ranges or streams and leaves through Result. The hook setters and queries lock
 * the same mutex directly, so they use up no armed failure and leave the last error alone. The
 * last error and the host-call mark are per thread and need no lock.
 */
#include "platform/cuda/CudaState.h"

#include <algorithm>
#include <cstdio>

namespace kova::cudart {
namespace {
thread_local cudaError_t tLastError = cudaSuccess;
thread_local bool tHostCalls = false;
}

// The null handle gets an entry like any stream, so lookups need no special case and
// CudaLiveStreams can subtract one without underflow.
State::State() { streams[nullptr] = cudaSuccess; }

// Memory still held at exit is reported and left unreachable (so a leak checker
// sees it as leaked too).
State::~State() {
  if (!allocations.empty())
    std::fprintf(stderr, "KOVA CUDA: %zu device allocation(s) never freed\n", allocations.size());
}

State& GlobalState() {
  // Built on first use, so a registration made during static initialisation already finds it
  // ready.
  static State state;
  return state;
}

CudaCallScope::CudaCallScope(CudaCall call) : state_(GlobalState()), lock_(state_.mutex) {
  // Tested before the host-call mark, so without a device a host's own calls fail too, and no
  // armed count is used up.
  if (state_.noDevice) {
    hooked_ = cudaErrorNoDevice;
    return;
  }
  if (tHostCalls) return;
  // Armed with 2, the first call lowers the count to 1 and runs, the second reaches 0 and takes
  // the code, and later calls see 0 and run.
  FailingCall& failing = state_.failing[size_t(call)];
  if (failing.every) hooked_ = failing.code;
  else if (failing.remaining > 0 && --failing.remaining == 0) hooked_ = failing.code;
}

cudaError_t CudaCallScope::Result(cudaError_t code) {
  // Success leaves an earlier error standing until cudaGetLastError reads it.
  if (code != cudaSuccess) tLastError = code;
  return code;
}

std::map<uintptr_t, size_t>::const_iterator FindDeviceRange(const State& s, const void* p, size_t bytes) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(p);
  // upper_bound finds the first block starting beyond the address, so only the block before it can
  // hold the address.
  auto it = s.allocations.upper_bound(at);
  if (it == s.allocations.begin()) return s.allocations.end();
  --it;
  const size_t offset = at - it->first;
  // Subtracting instead of adding avoids overflow. In a 256-byte block at offset 128, 128 bytes
  // fit and 129 do not; offset 256 is refused even for zero bytes.
  if (offset >= it->second || bytes > it->second - offset) return s.allocations.end();
  return it;
}

bool IsDeviceRange(const State& s, const void* p, size_t bytes) {
  return FindDeviceRange(s, p, bytes) != s.allocations.end();
}

std::map<cudaStream_t, cudaError_t>::iterator FindStream(State& s, cudaStream_t stream) {
  return s.streams.find(stream);
}

cudaError_t TakePending(State& s, cudaStream_t stream, bool all) {
  cudaError_t first = cudaSuccess;
  // With `all`, every entry is cleared but only the first error in map order is returned; the
  // others are lost.
  for (auto& [handle, pending] : s.streams) {
    if (!all && handle != stream) continue;
    if (first == cudaSuccess) first = pending;
    pending = cudaSuccess;
  }
  return first;
}

void Record(State& s, CudaEvent event) {
  if (s.recording) s.record.push_back(std::move(event));
}

}  // namespace kova::cudart

// ---- hooks and queries

namespace kova {
using cudart::GlobalState;

// Bypasses CudaCallScope, so no hook can replace the stored code; reading it resets it to success.
extern "C" KOVA_CUDART_API cudaError_t cudaGetLastError(void) {
  const cudaError_t last = cudart::tLastError;
  cudart::tLastError = cudaSuccess;
  return last;
}

std::vector<CudaRegisteredImage> CudaRegisteredImages() {
  std::lock_guard lock(GlobalState().mutex);
  std::vector<CudaRegisteredImage> images;
  for (const auto& [handle, image] : GlobalState().images) images.push_back(image);
  return images;
}

size_t CudaLiveAllocations() {
  std::lock_guard lock(GlobalState().mutex);
  return GlobalState().allocations.size();
}

size_t CudaLiveStreams() {
  std::lock_guard lock(GlobalState().mutex);
  return GlobalState().streams.size() - 1;  // the default stream is always there
}

void CudaFailCall(CudaCall call, int nth, cudaError_t code) {
  // Count is the size of the `failing` array, so it must not serve as an index.
  if (call >= CudaCall::Count) return;
  std::lock_guard lock(GlobalState().mutex);
  // Replaces whatever was armed for this call; an nth of zero or less disarms it.
  GlobalState().failing[size_t(call)] = {std::max(nth, 0), code, false};
}

void CudaFailEveryCall(CudaCall call, cudaError_t code) {
  if (call >= CudaCall::Count) return;
  std::lock_guard lock(GlobalState().mutex);
  GlobalState().failing[size_t(call)] = {0, code, true};
}

void CudaSetHostCalls(bool own) { cudart::tHostCalls = own; }

void CudaRefuseLaunch(std::string_view name) {
  std::lock_guard lock(GlobalState().mutex);
  GlobalState().refused.emplace_back(name);
}

void CudaFailKernelRun(std::string_view name, cudaError_t code) {
  std::lock_guard lock(GlobalState().mutex);
  GlobalState().failingRuns[std::string(name)] = code;
}

void CudaSetNoDevice(bool noDevice) {
  std::lock_guard lock(GlobalState().mutex);
  GlobalState().noDevice = noDevice;
}

void CudaSetThreads(unsigned threads) {
  std::lock_guard lock(GlobalState().mutex);
  GlobalState().threads = threads;
}

void CudaRecordLaunches(bool on) {
  std::lock_guard lock(GlobalState().mutex);
  GlobalState().recording = on;
}

std::vector<CudaEvent> CudaRecordedEvents() {
  std::lock_guard lock(GlobalState().mutex);
  return GlobalState().record;
}

void CudaResetHooks() {
  cudart::State& s = GlobalState();
  std::lock_guard lock(s.mutex);
  for (cudart::FailingCall& f : s.failing) f = {};
  s.refused.clear();
  s.failingRuns.clear();
  s.noDevice = false;
  s.threads = 0;
  s.recording = false;
  s.record.clear();
  // The returned error is dropped; stream entries stay alive with their codes back at success.
  cudart::TakePending(s, nullptr, true);
}

}  // namespace kova
