// The stand-in's one state per process, behind one lock: device memory, streams
// with their pending errors, registered kernels, hooks and the record. Every
// runtime call enters through CudaCallScope, which applies the no-device and
// failing-call hooks and sets the thread's last error from the call's result.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/cuda/CudaStandIn.h"

namespace kova::cudart {

struct RegisteredKernel {
  int image;
  std::string name;
  uint32_t bankBytes;
  std::vector<CudaBankArgument> arguments;
  CudaKernelRunner run;
};

struct FailingCall {
  int remaining = 0;  // 0: not armed
  cudaError_t code = cudaSuccess;
  bool every = false;  // every call fails
};

struct State {
  std::mutex mutex;
  std::map<uintptr_t, size_t> allocations;        // start -> bytes
  std::map<cudaStream_t, cudaError_t> streams;    // live streams (the default one included) -> pending error
  uintptr_t nextStream = 0;
  std::map<int, CudaRegisteredImage> images;
  int nextImage = 1;
  std::map<const void*, RegisteredKernel> kernels;  // host-side address -> kernel
  // hooks
  FailingCall failing[size_t(CudaCall::Count)];
  std::vector<std::string> refused;
  std::map<std::string, cudaError_t> failingRuns;
  bool noDevice = true;  // as on a machine without an NVIDIA device
  unsigned threads = 0;
  bool recording = false;
  std::vector<CudaEvent> record;

  State();
  ~State();  // reports device memory never freed
};

State& GlobalState();

// The runtime call in progress: holds the lock; `Result` ends the call with a code
// (recorded as the thread's last error when non-zero).
class CudaCallScope {
 public:
  explicit CudaCallScope(CudaCall call);
  // Non-zero when a hook (no device, a failing call) ends the call before it runs.
  cudaError_t Hooked() const { return hooked_; }
  State& state() { return state_; }
  std::unique_lock<std::mutex>& lock() { return lock_; }
  cudaError_t Result(cudaError_t code);

 private:
  State& state_;
  std::unique_lock<std::mutex> lock_;
  cudaError_t hooked_ = cudaSuccess;
};

// The allocation holding [p, p + bytes), or allocations.end().
std::map<uintptr_t, size_t>::const_iterator FindDeviceRange(const State& s, const void* p, size_t bytes);
bool IsDeviceRange(const State& s, const void* p, size_t bytes);
// The stream's entry, or streams.end() for a handle that is not alive.
std::map<cudaStream_t, cudaError_t>::iterator FindStream(State& s, cudaStream_t stream);
// Takes (and clears) the pending error of one stream or, with all, the first of every stream.
cudaError_t TakePending(State& s, cudaStream_t stream, bool all);
void Record(State& s, CudaEvent event);

}  // namespace kova::cudart
