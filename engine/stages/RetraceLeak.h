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
#include "engine/lanes/VectorMath.h"

namespace kova {

// With retraceLeakRate > 0.01 %: around the middle of the top blanking band (rows
// above vBlankLines) or of the bottom one, the lines brighten when a hash of the
// time slot (59 a second), the row and the picture width falls below the rate,
// then shimmer with gain × rate. Each channel limited to 1. The exps and sines
// feed only the colour: they are the budgeted maths (engine/lanes/VectorMath.h).
template <typename K>
inline void RetraceLeak(const KOVARenderContext& ctx, PixelState& s) {
  const float rate = float(ctx.retraceLeakRate) / 100.0f;
  if (!(rate > 0.0001f)) return;
  const float gain = float(ctx.retraceLeakGain) / 100.0f;
  const int32_t vb = ctx.vBlankLines;
  const float half = float(vb) / 2.0f;
  const float centre = s.py < vb ? half : float(ctx.height) - half;
  const float z = s.fy - centre;
  const float wv = std::max(1.0f, float(vb));
  auto scale = [&s](float m) {
    s.R = std::min(1.0f, m * s.R);
    s.G = std::min(1.0f, m * s.G);
    s.B = std::min(1.0f, m * s.B);
  };
  if (vb >= 1 && rate > K::H(ctx, FloorToInt32(s.tBase * 59.0f), s.py, ctx.width)) {
    const float w = wv * 0.5f;
    const float shimmer = vmath::Sin((s.tBase * 0.4f + s.tubeX * 2.0f) * kTwoPi) * 0.4f + 0.6f;
    const float m = vmath::Exp(-(z * z) / (w * w)) * shimmer * gain + 1.0f;
    scale(m);
  }
  if (gain > 0.0001f && vb > 0) {
    const float w = wv * 0.4f;
    const float m = vmath::Exp(-(z * z) / (w * w)) * (gain * rate) *
                        vmath::Sin((3.0f / float(ctx.width) * s.fx + s.tBase * 0.25f) * kTwoPi) * 0.18f +
                    1.0f;
    scale(m);
  }
}

}  // namespace kova
