// Interlace: odd and even lines drawn in alternate fields, in the three looks of
// the "Interlace Mode" popup (context interlaceMode: 0 off, 1 field flicker,
// 2 combing, 3 bob). Works on one pixel's colour after the scanlines; combing
// and bob read the source again with the kernel's bilinear sampler. One formula
// for the three source depths; the members differ only in the sampler.
#pragma once
#include <algorithm>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/base/Samplers.h"

namespace kova {

// The field shown at the context's time: int(seconds × 60) & 1, 60 fields a
// second whatever the refresh mode. Field 0 shows the even lines.
inline int32_t InterlaceField(const KOVARenderContext& ctx) {
  const float t = CpuSeconds(ctx.timeValue, ctx.timeScale);
  return TruncToInt32(t * 60.0f) & 1;
}

// sx, sy: where the kernel sampled this pixel in the source; line: the output row
// (only its parity counts); lineStep: source pixels between neighbouring lines
// (values below 1 act as 1); pixel: the pixel whose signal is read, when given
// (under its blue screen the reads are the blue field, UnderBlueScreen). Mode 0 returns at once; every other mode ends with
// each channel clamped to 0..1.
template <typename D>
inline void ApplyInterlace(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH,
                           float sx, float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                           const PixelState* pixel = nullptr) {
  const int32_t mode = ctx.interlaceMode;
  if (mode <= 0) return;
  const int32_t field = InterlaceField(ctx);
  const int32_t odd = line & 1;
  const bool inactive = field != odd;
  const float step = float(std::max(1, lineStep));
  auto sample = [&](float y) {
    const WorkPixel p = ToWork<D>(SampleBilinear<D>(src, srcW, srcH, sx, y));
    return pixel ? UnderBlueScreen(*pixel, p) : p;
  };

  if (mode == 1) {
    if (inactive) {
      const float k = 0.55f + 0.2f * float(ctx.apl);
      *r *= k;
      *g *= k;
      *b *= k;
    }
  } else if (mode == 2) {
    if (inactive) {
      const WorkPixel above = sample(sy - step), below = sample(sy + step);
      *r = (0.55f * *r + 0.45f * (above.r + below.r) / 2.0f) * 0.85f;
      *g = (0.55f * *g + 0.45f * (above.g + below.g) / 2.0f) * 0.85f;
      *b = (0.55f * *b + 0.45f * (above.b + below.b) / 2.0f) * 0.85f;
    }
  } else if (mode == 3) {
    float offset = odd ? 0.5f : -0.5f;
    if (field == 1) offset = -offset;
    const WorkPixel s = sample(sy + offset * step);
    const float keep = 1.0f - 0.6f;
    *r = keep * *r + 0.6f * s.r;
    *g = keep * *g + 0.6f * s.g;
    *b = keep * *b + 0.6f * s.b;
  }
  *r = Clamp01(*r);
  *g = Clamp01(*g);
  *b = Clamp01(*b);
}

// The members of the three kernels: 8-bit (bytes / 255), 16-bit (× 2^-15) and
// float (as stored) sources.
void ApplyInterlace8(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH, float sx,
                     float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                     const PixelState* pixel = nullptr);
void ApplyInterlace16(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH, float sx,
                      float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                     const PixelState* pixel = nullptr);
void ApplyInterlaceFloat(const KOVARenderContext& ctx, const PF_EffectWorld* src, int32_t srcW, int32_t srcH,
                         float sx, float sy, int32_t line, int32_t lineStep, float* r, float* g, float* b,
                     const PixelState* pixel = nullptr);

}  // namespace kova
