// The options of the editing host's GPU filter run (kova-host render --host
// premiere --gpu ...):
//   --gpu-out float|half[@ROWBYTES]  the destination frame: 32f (default) or 16f
//                                    rows, packed or with these row bytes
//   --gpu-in  float|half[@ROWBYTES]  the source frame: the destination's format,
//                                    its own row bytes
//   --gpu-device N                   the device index, 0..4294967295 (default 0)
//   --tick-rate N                    ticks a second, from 1 (default kDefaultTickRate)
//   --gpu-trace FILE                 JSON Lines of the filter's launches, enqueues and
//                                    dispatches with the block each pass received
//                                    (host/GpuTrace.h)
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace kova::host {

class CommandLine;

// Above 2^32 and a whole multiple of 24, 25, 30, 50 and 60 frames a second.
inline constexpr int64_t kDefaultTickRate = 254016000000;

struct GpuFrameLayout {
  bool half = false;
  std::optional<int64_t> row_bytes;  // none: packed rows
  // The row bytes of a frame `width` pixels wide; throws HostError (bad input)
  // when the asked row bytes do not hold the row.
  int64_t RowBytes(int width, const char* option) const;
};

struct PremiereGpuOptions {
  GpuFrameLayout out;
  GpuFrameLayout in;
  uint32_t device_index = 0;
  int64_t tick_rate = kDefaultTickRate;
  std::optional<std::string> trace;
};

// "float" or "half", optionally "@ROWBYTES" (whole, from 1); throws HostError (bad input).
GpuFrameLayout ParseGpuFrameLayout(const char* option, const std::string& text);

// Reads the five options; throws HostError (bad input) for a bad one.
PremiereGpuOptions ReadPremiereGpuOptions(CommandLine& args);

}  // namespace kova::host
