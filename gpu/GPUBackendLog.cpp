/*
 * Formats one line for each GPU decision and appends it to a temporary log, thinning the output
 * once a counter passes its first stretch. Each call is counted, written or not, so the spacing
 * follows calls rather than lines.
 */
#include "gpu/GPUBackendLog.h"

#include <cstdio>

#include "platform/os/TempFolder.h"

namespace kova {
namespace {

constexpr uint32_t kBackendLogFirstLines = 600;
constexpr uint32_t kBackendLogEvery = 120;

std::atomic<uint32_t> g_effectHostBackendLines{0};

}  // namespace

// Calls 600 and 720 write, while 601 to 719 do not.
bool GPUBackendLineWithinBudget(uint32_t n) { return n <= kBackendLogFirstLines || n % kBackendLogEvery == 0; }

void WriteGPUBackendLine(std::atomic<uint32_t>& counter, const GPUBackendLine& l) {
  // fetch_add returns the old value, so adding one numbers the calls from 1.
  const uint32_t n = counter.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!GPUBackendLineWithinBudget(n)) return;
  char text[1024];
  const int written =
      std::snprintf(text, sizeof text, "host=%s phase=%s framework=%s gpu=%d path=%s surface=%s size=%s status=%d detail=%s\n",
                    l.host, l.phase ? l.phase : "unknown", l.framework, l.gpu, l.native ? "native" : "cpu-fallback",
                    l.surface ? l.surface : "unknown", l.size, l.status, l.detail ? l.detail : "none");
  // Only a formatting error is negative; an overlong line is still written, cut to 1023
  // characters.
  if (written < 0) return;
  AppendTempLog(kGPUBackendLogName, text);
}

const char* EffectHostFrameworkName(int framework) {
  switch (framework) {
    case 1: return "OpenCL";
    case 2: return "Metal";
    case 3: return "CUDA";
    case 4: return "DirectX";
    default: return "Unknown";
  }
}

void LogGPUBackend(const char* phase, int framework, uint8_t gpu, uint8_t native, const char* surface, long width,
                   long height, int status, const char* detail) {
  char size[48];
  // Two 64-bit values of up to 20 characters, the x and the terminator need 42 bytes.
  std::snprintf(size, sizeof size, "%ldx%ld", width, height);
  WriteGPUBackendLine(g_effectHostBackendLines,
                      {"AE", phase, EffectHostFrameworkName(framework), gpu, native != 0, surface, size, status, detail});
}

}  // namespace kova
