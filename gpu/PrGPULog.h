// The editing host's GPU filter logs, in the temporary folder: its own
// "KOVA_PrGPU_log.txt" and its lines in the backend log it shares with the effect
// host ("host=Premiere", an unsigned size, its own budget).
#pragma once
#include <atomic>
#include <cstdint>

namespace kova {

inline constexpr const char* kPrGPULogName = "KOVA_PrGPU_log.txt";

// Appends `text` and a line break to the filter's log.
void WritePrGPULog(const char* text);
// printf-style: formats into 512 bytes (longer text is cut) and appends it.
void WritePrGPULogf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A per-frame message of the filter's render road that has no budget of its
// own (the toggle, the OpenCL and DirectX fallbacks, the CPU fallback's results):
// all of them share one budget, calls 1 to 600, then every 120th.
void WritePrGPUFrameLog(const char* text);

// The editing host's framework names: "CUDA" 0, "OpenCL" 1, "Metal" 2, "DirectX" 3, else "Unknown".
const char* PrFrameworkName(int framework);

// One backend line; budget: calls 1 to 600, then every 120th.
void PrLogGPUBackend(const char* phase, int framework, uint8_t gpu, uint8_t native, const char* surface,
                     uint32_t width, uint32_t height, int status, const char* detail);

// The CPU fallback's timing line in the filter's log; budget: calls 1 to 240, then every 60th.
void PrLogFallbackPerf(int framework, uint32_t width, uint32_t height, bool half, double readMs, double unpackMs,
                       double cpuMs, double repackMs, double uploadMs, double totalMs, float apl, uint8_t measured);
bool PrFallbackPerfWithinBudget(uint32_t n);

}  // namespace kova
