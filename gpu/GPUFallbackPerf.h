// "KOVA_GPUFallbackPerf.log" in the temporary folder: the timing line of a frame
// of the GPU smart render's CPU fallback, split into read-back, unpack, CPU
// render, repack and upload.
#pragma once
#include <cstdint>

namespace kova {

inline constexpr const char* kGPUFallbackPerfLogName = "KOVA_GPUFallbackPerf.log";

struct FallbackPerf {
  int framework;
  long width, height;
  bool inFloat, outFloat;
  double total, read, unpack, cpu, repack, upload;  // milliseconds
};

// Fallback frame n (from 1) writes its line: frames 1 to 240, then every 60th.
bool FallbackPerfLineWithinBudget(uint32_t n);

// Counts the frame on the process's fallback count and, within the budget,
// appends "AEFallbackPerf[F] WxH in=float|bgra8 out=... total=...ms read=...ms
// unpack=...ms cpu=...ms repack=...ms upload=...ms".
void WriteFallbackPerfLine(const FallbackPerf& perf);

}  // namespace kova
