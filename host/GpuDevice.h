// The one GPU device kova-host can offer the effect (--gpu), at index 0:
//   opencl  the first OpenCL device (PoCL here), with a context and an in-order queue;
//   cuda    the CUDA runtime stand-in's device; its queue handle is a stream;
//   d3d12   a Direct3D 12 stand-in device and queue;
//   metal   framework 2, with no back end here: its worlds are plain memory.
// It serves the GPU Device suite: the device information and the GPU worlds,
// made with the host's own calls (never counted or failed by --inject). What the
// effect leaves behind on it is reported by Leaks().
#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/HostWorld.h"
#include "platform/ae/EffectSuites.h"

namespace kova::host {

enum class GpuChoice { Off, OpenCL, Cuda, D3D12, Metal };

// "opencl", "cuda", "d3d12", "metal" or "off"; throws HostError (bad input) otherwise.
GpuChoice ParseGpuChoice(const std::string& text);

class HostGpuDevice {
 public:
  // Throws HostError (failure) when the device cannot be had. Not for Off.
  explicit HostGpuDevice(GpuChoice choice);
  ~HostGpuDevice();
  HostGpuDevice(const HostGpuDevice&) = delete;
  HostGpuDevice& operator=(const HostGpuDevice&) = delete;

  PF_GPU_Framework framework() const { return framework_; }
  PF_GPUDeviceInfo info() const { return info_; }

  // GPU worlds: row pitch 16 bytes a pixel for float formats, 8 for 'Bgra', 4 for
  // the 8-bit ones (or `rowbytes` when it is larger); device memory of height x
  // pitch bytes, zero-filled. The world tells its format to the World suite.
  PF_Err NewWorld(A_long width, A_long height, PF_PixelFormat format, PF_EffectWorld** world, size_t rowbytes = 0);
  // The packed row of `width` pixels of `format` in a GPU world.
  static size_t PackedPitch(A_long width, PF_PixelFormat format);
  PF_Err DisposeWorld(PF_EffectWorld* world);
  PF_Err WorldData(const PF_EffectWorld* world, void** data) const;
  PF_Err WorldSize(const PF_EffectWorld* world, size_t* bytes) const;
  int live_worlds() const;
  // The host's own copies of a whole world's memory from or into `bytes` (the
  // world's size): 0, or an error (516 for an unknown world, 512 when the copy
  // fails).
  PF_Err Upload(const PF_EffectWorld* world, const std::vector<uint8_t>& bytes);
  PF_Err Download(const PF_EffectWorld* world, std::vector<uint8_t>& bytes) const;

  // One text per device object the effect left behind: OpenCL objects it made
  // and kept, context and queue references not returned, CUDA memory and streams,
  // Direct3D 12 objects and device or queue references.
  std::vector<std::string> Leaks() const;

 private:
  struct World {
    WorldInfo info;  // no owner: a GPU world
    PF_EffectWorld world{};
    void* memory = nullptr;
    size_t bytes = 0;
  };
  void FreeMemory(World& w);

  GpuChoice choice_;
  PF_GPU_Framework framework_ = PF_GPU_Framework_NONE;
  PF_GPUDeviceInfo info_{};
  // Counts at the start, to compare with at the end.
  unsigned start_context_refs_ = 0, start_queue_refs_ = 0;
  long long start_d3d12_objects_ = 0;
  size_t start_cuda_allocations_ = 0, start_cuda_streams_ = 0;

  mutable std::mutex mutex_;
  std::map<const PF_EffectWorld*, std::unique_ptr<World>> worlds_;
};

}  // namespace kova::host
