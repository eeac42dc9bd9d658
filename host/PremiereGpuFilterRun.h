// kova-host playing the editing host's GPU filter on its device: the module's
// xGPUFilterEntry start-up (index 0), one instance on --gpu-device, the frames
// (the picture up as B, G, R, A floats or halves of v / full scale, the result
// back as a 16-bit picture), disposal and shutdown. The filter's suites (GPU
// Device 2, PPix 1, Time 1, Video Segment 9 answering the run's parameter values,
// and the four it only acquires) are offered through the session's broker, so
// --without and the balance report cover them.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "host/PremiereGpuOptions.h"
#include "host/RgbaImage.h"

namespace kova::host {

class Session;

struct PremiereFilterFrames {
  int64_t first_clip_time = 0;   // ticks
  int64_t ticks_per_frame = 0;   // ticks
  int count = 1;
};

enum class PremiereFilterOutcome { Rendered, NoInstance };

// Plays the frames; `deliver(i, image)` receives frame i. NoInstance when the
// filter made no instance on the device (the caller takes the software path).
// A negative render result throws HostError (failure) with the word.
// What the filter left on the device or in the broker is appended to `leaks`.
PremiereFilterOutcome PlayPremiereGpuFilter(Session& session, const PremiereGpuOptions& options,
                                            const RgbaImage& picture, const PremiereFilterFrames& frames,
                                            const std::function<void(int, const RgbaImage&)>& deliver,
                                            std::vector<std::string>& leaks);

}  // namespace kova::host
