/*
 * Numbers each CPU fallback frame with a process-wide atomic counter and formats its timings into
 * one log line, unless the budget turns that number away.
 */
#include "gpu/GPUFallbackPerf.h"

#include <atomic>
#include <cstdio>

#include "gpu/GPUBackendLog.h"
#include "platform/os/TempFolder.h"

namespace kova {
namespace {

std::atomic<uint32_t> g_fallback_frames{0};

}  // namespace

bool FallbackPerfLineWithinBudget(uint32_t n) { return n <= 240 || n % 60 == 0; }

void WriteFallbackPerfLine(const FallbackPerf& p) {
  // fetch_add returns the old count, so the first frame gets 1. Frames over budget are counted
  // too: 299 is dropped, 300 is written.
  const uint32_t n = g_fallback_frames.fetch_add(1, std::memory_order_relaxed) + 1;
  if (!FallbackPerfLineWithinBudget(n)) return;
  char line[512];
  const int len = std::snprintf(
      line, sizeof line,
      "AEFallbackPerf[%s] %ldx%ld in=%s out=%s total=%.3fms read=%.3fms unpack=%.3fms cpu=%.3fms repack=%.3fms "
      "upload=%.3fms\n",
      EffectHostFrameworkName(p.framework), long(p.width), long(p.height), p.inFloat ? "float" : "bgra8",
      p.outFloat ? "float" : "bgra8", p.total, p.read, p.unpack, p.cpu, p.repack, p.upload);
  if (len > 0) AppendTempLog(kGPUFallbackPerfLogName, line);
}

}  // namespace kova
