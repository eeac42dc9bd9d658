// "KOVA_GPUBackend.log" in the temporary folder: one line per decision on the
// road of a GPU frame. The effect host's GPU smart render writes through
// LogGPUBackend; the editing host's GPU filter writes the same line with its own
// host word, framework names, size type and counter through WriteGPUBackendLine.
#pragma once
#include <atomic>
#include <cstdint>

namespace kova {

inline constexpr const char* kGPUBackendLogName = "KOVA_GPUBackend.log";

// Call n (from 1) of a budgeted writer writes its line: calls 1 to 600, then
// every 120th.
bool GPUBackendLineWithinBudget(uint32_t n);

// The words of one line; null texts print as "unknown" (phase, surface) and
// "none" (detail). `size` is the frame's size as its writer prints it ("WxH").
struct GPUBackendLine {
  const char* host;
  const char* phase;
  const char* framework;
  int gpu;
  bool native;
  const char* surface;
  const char* size;
  int status;
  const char* detail;
};

// Counts the call on `counter` (relaxed: frames logged at once share the budget
// without a data race) and, within the budget, appends
// "host=H phase=P framework=F gpu=G path=native|cpu-fallback surface=S size=WxH status=N detail=D".
void WriteGPUBackendLine(std::atomic<uint32_t>& counter, const GPUBackendLine& line);

// The effect host's framework names: "OpenCL" 1, "Metal" 2, "CUDA" 3, "DirectX" 4, else "Unknown".
const char* EffectHostFrameworkName(int framework);

// The effect host's line ("host=AE"), on the process's own counter.
void LogGPUBackend(const char* phase, int framework, uint8_t gpu, uint8_t native, const char* surface, long width,
                   long height, int status, const char* detail);

}  // namespace kova
