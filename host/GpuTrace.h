// --gpu-trace FILE of kova-host render: one JSON line per launch (CUDA), enqueue
// (OpenCL) or dispatch (Direct3D 12) that the effect makes, written after each
// frame: "api", "kernel"; "grid" and "threads", or "global" and "local", or
// "groups", "constants" (bytes) and "views"; for the bloom pass "ref" [pitch,
// width, height]; for the render and bloom passes "params", the block's fields
// by name as that pass received them.
#pragma once
#include <fstream>
#include <string>

#include "host/GpuDevice.h"

namespace kova::host {

class GpuTrace {
 public:
  // Throws HostError (bad input) when the file cannot be written. Starts recording.
  GpuTrace(const std::string& path, GpuChoice gpu);
  ~GpuTrace();
  GpuTrace(const GpuTrace&) = delete;
  GpuTrace& operator=(const GpuTrace&) = delete;

  // The lines of what was recorded since the last call.
  void WriteRecorded();

 private:
  GpuChoice gpu_;
  std::ofstream out_;
  size_t cuda_seen_ = 0;  // CUDA events already written
};

}  // namespace kova::host
