/*
 * Turns messages and timings into lines of text and appends them to log files, with limits on how
 * many of the frequent ones are written. Formatted text passes through a fixed buffer to the plain
 * writer, which adds the line break. Three atomic counters, shared by the whole process, number
 * the backend lines, the timing lines and the other per-frame messages separately, so a flood of
 * one kind does not use up another's budget.
 */
#include "gpu/PrGPULog.h"

#include <cstdarg>
#include <cstdio>

#include "gpu/GPUBackendLog.h"
#include "platform/os/TempFolder.h"

namespace kova {
namespace {

constexpr uint32_t kPrFallbackPerfFirstLines = 240;
constexpr uint32_t kPrFallbackPerfEvery = 60;

std::atomic<uint32_t> g_prBackendLines{0};
std::atomic<uint32_t> g_prFallbackPerfLines{0};
std::atomic<uint32_t> g_prFrameMessages{0};

// Formats into 512 bytes (longer text is cut) and appends it.
void WritePrGPULogv(const char* format, va_list args) {
  char text[512];
  if (std::vsnprintf(text, sizeof text, format, args) >= 0) WritePrGPULog(text);
}

// The shared budget of the per-frame messages: the backend log's numbers.
bool PrFrameMessageWithinBudget() {
  return GPUBackendLineWithinBudget(g_prFrameMessages.fetch_add(1, std::memory_order_relaxed) + 1);
}

}  // namespace

void WritePrGPULog(const char* text) {
  char line[600];
  // The 600 bytes hold the longest text WritePrGPULogv can pass, 511 characters, together with its
  // line break; a null text gives an empty line.
  const int n = std::snprintf(line, sizeof line, "%s\n", text ? text : "");
  if (n > 0) AppendTempLog(kPrGPULogName, line);
}

void WritePrGPULogf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WritePrGPULogv(format, args);
  va_end(args);
}

void WritePrGPUFrameLog(const char* text) {
  if (PrFrameMessageWithinBudget()) WritePrGPULog(text);
}

const char* PrFrameworkName(int framework) {
  switch (framework) {
    case 0: return "CUDA";
    case 1: return "OpenCL";
    case 2: return "Metal";
    case 3: return "DirectX";
    default: return "Unknown";
  }
}

void PrLogGPUBackend(const char* phase, int framework, uint8_t gpu, uint8_t native, const char* surface,
                     uint32_t width, uint32_t height, int status, const char* detail) {
  char size[32];
  std::snprintf(size, sizeof size, "%ux%u", width, height);
  WriteGPUBackendLine(g_prBackendLines, {"Premiere", phase, PrFrameworkName(framework), gpu ? 1 : 0, native != 0,
                                         surface, size, status, detail});
}

bool PrFallbackPerfWithinBudget(uint32_t n) {
  // Calls 1 to 240 pass, 241 to 299 are dropped, and 300 passes because 300 % 60 is 0.
  return n <= kPrFallbackPerfFirstLines || n % kPrFallbackPerfEvery == 0;
}

void PrLogFallbackPerf(int framework, uint32_t width, uint32_t height, bool half, double readMs, double unpackMs,
                       double cpuMs, double repackMs, double uploadMs, double totalMs, float apl, uint8_t measured) {
  // fetch_add returns the old count, so the added 1 makes the first call number 1; dropped calls
  // are counted too.
  const uint32_t n = g_prFallbackPerfLines.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!PrFallbackPerfWithinBudget(n)) return;
  WritePrGPULogf(
      "FallbackPerf[%s] %ux%u %s total=%.3fms read=%.3fms unpack=%.3fms cpu=%.3fms repack=%.3fms upload=%.3fms "
      "apl=%.4f measured=%d",
      PrFrameworkName(framework), width, height, half ? "16f" : "32f", totalMs, readMs, unpackMs, cpuMs, repackMs,
      uploadMs, double(apl), int(measured));
}

}  // namespace kova
