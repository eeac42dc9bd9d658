// The vertical retrace leaking into the lines next to the vertical blanking: a
// flickering bright band at the top and the bottom, and a faint shimmer there.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/LineGainScalarLane.h"

namespace kova {

// With retraceLeakRate > 0.01 %: LineGainForm-inl.h's RetraceLeakOf (its exps
// and sines, which feed only the colour, the budgeted maths).
template <typename K>
inline void RetraceLeak(const KOVARenderContext& ctx, PixelState& s) {
  const float rate = float(ctx.retraceLeakRate) / 100.0f;
  if (!(rate > 0.0001f)) return;
  scalar_form::RetraceLeakOf<LineGainHashLane<K>>(ctx, rate, s.py, s.fx, s.fy, s.tBase, s.tubeX, s.R, s.G, s.B);
}

}  // namespace kova
