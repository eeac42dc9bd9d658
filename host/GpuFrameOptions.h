// kova-host render on the effect host's GPU device (--gpu opencl|cuda|d3d12):
// the options of its GPU frames and the frames themselves.
//   --gpu-in FORMAT[@ROWBYTES]   the source GPU world (float, BGra, BGaL or bgra;
//                                float is 0x41444340); the row size, when given,
//                                at least the packed row
//   --gpu-out FORMAT[@ROWBYTES]  the output GPU world, likewise
//   --no-params                  GPU smart render gets no parameter array
//   --gpu-trace FILE             JSON Lines of the effect's GPU work (host/GpuTrace.h)
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "host/CommandLine.h"
#include "host/GpuDevice.h"
#include "host/HostWorld.h"
#include "host/RgbaImage.h"
#include "host/Session.h"

namespace kova::host {

struct GpuFrameFormat {
  uint32_t tag = 0;
  size_t rowbytes = 0;  // 0: the packed row
};

struct GpuRenderOptions {
  bool on = false;  // --gpu opencl, cuda or d3d12 in the effect host
  GpuFrameFormat in, out;
  bool no_params = false;
  std::optional<std::string> trace;
};

// FORMAT[@ROWBYTES] of `option`; throws HostError (bad input) for an unknown
// format or a row size that is no positive number.
GpuFrameFormat ParseGpuFrameFormat(const std::string& option, const std::string& text);

// The GPU options of render. Throws HostError (bad input) for --gpu-in,
// --gpu-out or --no-params without a GPU device of the effect host.
GpuRenderOptions ReadGpuRenderOptions(CommandLine& args, GpuChoice gpu, Personality personality);

// Throws HostError (bad input) when a row size is below the packed row of `width` pixels.
void CheckGpuRowBytes(const GpuRenderOptions& options, int width);

// The GPU worlds of the frames of one render: the source (the picture uploaded
// for each frame), the output and the reflection of --layer 50 when given.
class GpuFrameRun {
 public:
  GpuFrameRun(Session& session, const GpuRenderOptions& options, const RgbaImage& picture, int width, int height);
  ~GpuFrameRun();
  GpuFrameRun(const GpuFrameRun&) = delete;
  GpuFrameRun& operator=(const GpuFrameRun&) = delete;

  // One frame; its picture in *image (16 bits) when the command succeeded. A
  // device that renders on the CPU renders from `input` into `output`.
  PF_Err Render(HostWorld& input, HostWorld& output, RgbaImage* image);

 private:
  Session& session_;
  HostGpuDevice& device_;
  GpuRenderOptions options_;
  std::vector<uint8_t> source_bytes_;
  PF_EffectWorld* source_ = nullptr;
  PF_EffectWorld* output_ = nullptr;
  PF_EffectWorld* reflection_ = nullptr;
};

}  // namespace kova::host
