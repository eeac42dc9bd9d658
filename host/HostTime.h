// The host's time base for one frame: time_scale ticks per second (fps * 1000),
// one frame lasting time_step = 1000 ticks.
#pragma once
#include "platform/ae/EffectAPI.h"

namespace kova::host {

inline constexpr double kDefaultFps = 30.0;

struct HostTime {
  A_long current_time = 0;
  A_long time_step = 1000;
  A_u_long time_scale = 30000;
  A_long total_time = 300000;  // the layer's duration: 10 s, or up to the end of the current frame

  // Throws HostError (bad input) for fps outside (0, 1000] or a time out of range.
  static HostTime At(double seconds, double fps = kDefaultFps);
};

}  // namespace kova::host
