// The split of a CPU fallback frame as the fallback's timing lines give it:
// each line with "total=...ms read=...ms unpack=...ms cpu=...ms repack=...ms
// upload=...ms" in a log file adds to the means reported as the benchmark's
// counters total_ms .. upload_ms.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace kova::bench {

inline void AddFallbackSplit(benchmark::State& state, const std::string& file) {
  std::ifstream in(file);
  double sums[6] = {0, 0, 0, 0, 0, 0};
  int lines = 0;
  for (std::string line; std::getline(in, line);) {
    double v[6];
    const size_t at = line.find("total=");
    if (at == std::string::npos ||
        std::sscanf(line.c_str() + at, "total=%lfms read=%lfms unpack=%lfms cpu=%lfms repack=%lfms upload=%lfms", &v[0],
                    &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
      continue;
    for (int i = 0; i < 6; ++i) sums[i] += v[i];
    ++lines;
  }
  if (!lines) return;
  const char* names[] = {"total_ms", "read_ms", "unpack_ms", "cpu_ms", "repack_ms", "upload_ms"};
  for (int i = 0; i < 6; ++i) state.counters[names[i]] = sums[i] / lines;
}

}  // namespace kova::bench
