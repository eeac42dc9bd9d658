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

// What the mode, the field and the output row decide of a pixel's interlace,
// and the rows (at most two) it reads again: combing's inactive lines read one
// line step above and below, bob reads half a step up or down.
struct InterlaceLine {
  int32_t mode;
  bool inactive;
  float offset;  // bob's read row, from sy in line steps
  float step;    // source pixels between neighbouring lines, at least 1
};
inline InterlaceLine InterlaceLineOf(const KOVARenderContext& ctx, int32_t field, int32_t line, int32_t lineStep) {
  const int32_t odd = line & 1;
  float offset = odd ? 0.5f : -0.5f;
  if (field == 1) offset = -offset;
  return InterlaceLine{ctx.interlaceMode, field != odd, offset, float(std::max(1, lineStep))};
}
inline int32_t InterlaceReadRows(const InterlaceLine& l, float sy, float* ys) {
  if (l.mode == 2 && l.inactive) {
    ys[0] = sy - l.step;
    ys[1] = sy + l.step;
    return 2;
  }
  if (l.mode == 3) {
    ys[0] = sy + l.offset * l.step;
    return 1;
  }
  return 0;
}

// The interlace on a colour with its reads (InterlaceReadRows' rows, in order)
// given; every mode ends with each channel clamped to 0..1.
inline void InterlaceColourWith(const KOVARenderContext& ctx, const InterlaceLine& l, const WorkPixel* reads, float* r,
                                float* g, float* b) {
  if (l.mode == 1) {
    if (l.inactive) {
      const float k = 0.55f + 0.2f * float(ctx.apl);
      *r *= k;
      *g *= k;
      *b *= k;
    }
  } else if (l.mode == 2) {
    if (l.inactive) {
      const WorkPixel &above = reads[0], &below = reads[1];
      *r = (0.55f * *r + 0.45f * (above.r + below.r) / 2.0f) * 0.85f;
      *g = (0.55f * *g + 0.45f * (above.g + below.g) / 2.0f) * 0.85f;
      *b = (0.55f * *b + 0.45f * (above.b + below.b) / 2.0f) * 0.85f;
    }
  } else if (l.mode == 3) {
    const WorkPixel& s = reads[0];
    const float keep = 1.0f - 0.6f;
    *r = keep * *r + 0.6f * s.r;
    *g = keep * *g + 0.6f * s.g;
    *b = keep * *b + 0.6f * s.b;
  }
  *r = Clamp01(*r);
  *g = Clamp01(*g);
  *b = Clamp01(*b);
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
  if (ctx.interlaceMode <= 0) return;
  const InterlaceLine l = InterlaceLineOf(ctx, InterlaceField(ctx), line, lineStep);
  float ys[2];
  WorkPixel reads[2];
  const int32_t count = InterlaceReadRows(l, sy, ys);
  for (int32_t k = 0; k < count; ++k) {
    const WorkPixel p = ToWork<D>(SampleBilinear<D>(src, srcW, srcH, sx, ys[k]));
    reads[k] = pixel ? UnderBlueScreen(*pixel, p) : p;
  }
  InterlaceColourWith(ctx, l, reads, r, g, b);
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
