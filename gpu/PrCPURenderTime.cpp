/*
 * Turns clip ticks into whole ten-thousandths of a second on a copy, leaving the caller's block
 * unchanged.
 */
#include "gpu/PrCPURenderTime.h"

#include "engine/base/FloatToInt.h"

namespace kova {

KOVAGPUParams BlockForCPURender(const KOVAGPUParams& block, int64_t clipTicks, int64_t ticksPerSecond) {
  KOVAGPUParams copy = block;
  // 3 ticks at 2 a second: 1.5 x 10000 = 15000.
  const double tenThousandths =
      ticksPerSecond > 0 ? double(clipTicks) / double(ticksPerSecond) * (double(kPrCPURenderTimeScale) + 1.0) : 0.0;
  copy.timeValue = float(FloorToInt32(tenThousandths + 0.5));
  copy.timeScale = kPrCPURenderTimeScale;
  return copy;
}

}  // namespace kova
