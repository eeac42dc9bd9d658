/*
 * Fills a pixel's state from the frame's context and the pixel's coordinates. BeginPixel works out
 * position and gain, then calls SetPixelTimes, which copies times from a per-thread cache and so
 * needs no lock. SetScreenSpaceMaskPosition reads none of those results, so it can run before or
 * after BeginPixel.
 */
#include "engine/PixelEntry.h"

#include <algorithm>
#include <cmath>

#include "engine/FloatToInt.h"
#include "engine/HostTime.h"
#include "engine/PosterizeTime.h"

namespace kova {

namespace {

// Signed overflow is undefined in C++; going through uint32_t makes it wrap modulo 2^32.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The times depend on four context values only, the same for every pixel of a
// frame: each thread keeps the last set it worked out, keyed by those values.
struct FrameTimes {
  int32_t timeValue = 0, timeScale = 0, refreshRate = 0;
  double posterizeFPS = 0.0;
  // Without this flag, a context whose four values are all zero would match the default key before
  // any times were computed.
  bool valid = false;
  float t = 0.0f, tBase = 0.0f, fieldRate = 60.0f, fieldIndex = 0.0f;
  int32_t pf = 0;
};

thread_local FrameTimes tFrameTimes;

}  // namespace

void SetPixelTimes(const KOVARenderContext& ctx, PixelState& s) {
  FrameTimes& c = tFrameTimes;
  // A NaN posterizeFPS never equals itself, so it forces a recompute for every pixel.
  if (!c.valid || c.timeValue != ctx.timeValue || c.timeScale != ctx.timeScale || c.refreshRate != ctx.refreshRate ||
      !(c.posterizeFPS == ctx.posterizeFPS)) {
    c.timeValue = ctx.timeValue;
    c.timeScale = ctx.timeScale;
    c.refreshRate = ctx.refreshRate;
    c.posterizeFPS = ctx.posterizeFPS;
    c.t = CpuSeconds(ctx.timeValue, ctx.timeScale);
    c.tBase = PosterizeSeconds(ctx.posterizeFPS, c.t);
    c.pf = PosterizeHostTime(ctx.posterizeFPS, ctx.timeValue, ctx.timeScale);
    c.fieldRate = FieldRateOf(ctx.refreshRate);
    // Counted from t, not tBase: at 60 fields per second, t = 0.51 gives 30.6, hence field 30.
    c.fieldIndex = std::floor(c.fieldRate * c.t);
    c.valid = true;
  }
  s.t = c.t;
  s.tBase = c.tBase;
  s.pf = c.pf;
  s.fieldRate = c.fieldRate;
  s.fieldIndex = c.fieldIndex;
}

void BeginPixel(const KOVARenderContext& ctx, int32_t x, int32_t y, int32_t fullAlpha, PixelState& s) {
  const float g = std::clamp(float(ctx.beamGain), 0.0f, 3.0f);
  // Gain 0 gives 0.2, 1 gives 1 and 3 gives 2.6.
  s.spotGain = (g - 1.0f) * 0.8f + 1.0f;
  s.d = std::max(1, ctx.downsampleFactor);
  s.px = WrapAdd(WrapMul(x, s.d), ctx.outputOriginX);
  s.py = WrapAdd(WrapMul(y, s.d), ctx.outputOriginY);
  const float hw = float(ctx.width) / 2.0f, hh = float(ctx.height) / 2.0f;
  // Width 1920 maps px 0 to -1 and px 960 to 0.
  s.nx = (float(s.px) - hw) / hw;
  s.ny = (float(s.py) - hh) / hh;
  s.maskAlpha = fullAlpha;
  SetPixelTimes(ctx, s);
}

void SetScreenSpaceMaskPosition(const KOVARenderContext& ctx, int32_t x, int32_t y, PixelState& s) {
  const float ox = float(ctx.outputOriginX) + float(x);
  const float oy = float(ctx.outputOriginY) + float(y);
  s.maskX = ox;
  s.maskY = oy;
  s.maskW = std::max(1, ctx.width);
  s.maskH = std::max(1, ctx.height);
  // The threshold keeps the reciprocal below 1000 and rejects zero and negative scales.
  if (ctx.screenSpaceEnabled && ctx.ssRenderScale > 0.001) {
    const float k = float(1.0 / ctx.ssRenderScale);
    s.maskX = k * ox + float(ctx.ssOffsetX);
    s.maskY = k * oy + float(ctx.ssOffsetY);
    // Rounds to the nearest pixel, 1919.6 to 1920; sizes of 1 or less keep the context's width.
    if (ctx.ssOutputWidth > 1.0) s.maskW = std::max(1, FloorToInt32(ctx.ssOutputWidth + 0.5));
    if (ctx.ssOutputHeight > 1.0) s.maskH = std::max(1, FloorToInt32(ctx.ssOutputHeight + 0.5));
  }
}

}  // namespace kova
