#include "host/HostTime.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "host/HostError.h"

namespace kova::host {

HostTime HostTime::At(double seconds, double fps) {
  // A rate so small that the time scale rounds to 0 would give the effect no time base.
  const double scale = std::round(fps * 1000.0);
  if (!(scale >= 1.0 && fps <= 1000.0)) throw HostError(kExitBadInput, "--fps wants a rate from 0.001 up to 1000");
  HostTime t;
  t.time_step = 1000;
  t.time_scale = A_u_long(TruncToInt32(scale));
  const double ticks = std::round(seconds * double(t.time_scale));
  if (!(std::fabs(ticks) < 2.0e9)) throw HostError(kExitBadInput, "--time is out of range");
  t.current_time = TruncToInt32(ticks);
  const int64_t ten_seconds = int64_t(t.time_scale) * 10;
  t.total_time = A_long(std::min<int64_t>(INT32_MAX, std::max<int64_t>(ten_seconds, int64_t(t.current_time) + t.time_step)));
  return t;
}

}  // namespace kova::host
