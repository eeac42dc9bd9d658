// kova-host's OpenCL layer. kova-host defines the OpenCL entry points itself and
// exports them from the executable; the dynamic linker binds a loaded module's
// OpenCL imports to the first definition in the process's global scope, which
// is the executable's, so every OpenCL call the effect makes enters the host on
// its way to the ICD loader (each entry forwards to the loader's function, found
// with dlsym(RTLD_NEXT)). A call whose caller lies in an effect module is the
// effect's: only those are counted, failed on request and tracked per handle;
// the host's own calls (its context, queue and GPU worlds) pass straight
// through. The module needs nothing for this and stays as a real host sees it.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kova::host {

// The OpenCL calls the layer defines.
std::span<const std::string_view> InterposedOpenCLCalls();
bool IsInterposedOpenCLCall(std::string_view name);

// Calls made from the module mapped at `base` (its load address) are the effect's.
void AddEffectModule(const void* base);
void RemoveEffectModule(const void* base);

// The effect's nth call of `name` from now fails (every call with 0).
void FailOpenCLCall(std::string_view name, long nth);
// Forgets the failures, the counts and the tracked handles.
void ResetOpenCLLayer();

struct OpenCLLayerRecord {
  std::vector<std::string> kernels_created;  // names, in order of creation
  int kernels_released = 0;
  int programs_released = 0;
  // Objects the effect made and did not release, and objects it released more
  // often than it made or retained them.
  std::vector<std::string> leaks;
};
OpenCLLayerRecord OpenCLLayerState();

// The effect's kernel enqueues, recorded while recording is on: the kernel's
// name, the global and local sizes, and every argument's bytes as it was last
// set before the enqueue (empty for a local-memory argument).
struct OpenCLEnqueueRecord {
  std::string kernel;
  std::vector<size_t> global, local;
  std::vector<std::vector<uint8_t>> args;
};
void RecordOpenCLEnqueues(bool on);
// The records so far, which are then forgotten.
std::vector<OpenCLEnqueueRecord> TakeOpenCLEnqueues();

}  // namespace kova::host
