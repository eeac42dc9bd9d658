/*
 * Builds the state a CPU pixel starts from: position, normalised coordinates, spot gain, shared
 * times and neutral values. PrepareFrameTimes works the times out once and keeps them beside the
 * four fields they came from; SetPixelTimes uses them while those fields still match and works
 * them out afresh otherwise. Mask positions are not part of a pixel's start and need their own
 * call.
 */
#include "engine/kernels/PixelEntry.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/base/PosterizeTime.h"

namespace kova {

namespace {

// Goes through unsigned arithmetic because signed overflow is undefined, while unsigned wraps
// modulo 2^32.
int32_t WrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
int32_t WrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// The prepared times were worked out from the context's present time fields.
bool PreparedTimesMatch(const KOVARenderContext& ctx) {
  const PreparedFrameTimes& p = ctx.preparedTimes;
  return p.ready && p.timeValue == ctx.timeValue && p.timeScale == ctx.timeScale &&
         p.refreshRate == ctx.refreshRate && p.posterizeFPS == ctx.posterizeFPS;
}

}  // namespace

FrameTimes FrameTimesOf(const KOVARenderContext& ctx) {
  FrameTimes f;
  f.t = CpuSeconds(ctx.timeValue, ctx.timeScale);
  f.tBase = PosterizeSeconds(ctx.posterizeFPS, f.t);
  f.pf = PosterizeHostTime(ctx.posterizeFPS, ctx.timeValue, ctx.timeScale);
  f.fieldRate = FieldRateOf(ctx.refreshRate);
  // At a fieldRate of 60, t = 0.51 gives 30.6 and so field 30; floor, unlike truncation, takes
  // -0.3 to -1.
  f.fieldIndex = std::floor(f.fieldRate * f.t);
  return f;
}

void PrepareFrameTimes(KOVARenderContext& ctx) {
  PreparedFrameTimes& p = ctx.preparedTimes;
  p.timeValue = ctx.timeValue;
  p.timeScale = ctx.timeScale;
  p.refreshRate = ctx.refreshRate;
  p.posterizeFPS = ctx.posterizeFPS;
  p.times = FrameTimesOf(ctx);
  p.ready = true;
  // Reads the times just stored plus the exposure and glass tilt, so those settings must be final
  // before this call.
  ctx.preparedConstants = MakeFrameConstants(p.times.t, p.times.tBase, p.times.fieldRate, float(ctx.exposureCompEV),
                                             GlassTiltRadians(ctx.glassTilt), StripeTiltRadians(ctx.glassTilt));
}

void SetPixelTimes(const KOVARenderContext& ctx, PixelState& s) {
  const FrameTimes f = PreparedTimesMatch(ctx) ? ctx.preparedTimes.times : FrameTimesOf(ctx);
  s.t = f.t;
  s.tBase = f.tBase;
  s.pf = f.pf;
  s.fieldRate = f.fieldRate;
  s.fieldIndex = f.fieldIndex;
}

void BeginPixel(const KOVARenderContext& ctx, int32_t x, int32_t y, int32_t fullAlpha, PixelState& s) {
  BeginPixelReducedBy(ctx, x, y, std::max(1, ctx.downsampleFactor), fullAlpha, s);
}

void BeginPixelReducedBy(const KOVARenderContext& ctx, int32_t x, int32_t y, int32_t d, int32_t fullAlpha,
                         PixelState& s) {
  const float g = std::clamp(float(ctx.beamGain), 0.0f, 3.0f);
  // Slope 0.8 around a gain of 1: gain 0 gives 0.2, 1 gives 1 and 3 gives 2.6.
  s.spotGain = (g - 1.0f) * 0.8f + 1.0f;
  s.d = std::max(1, d);
  PixelColumns(ctx, s.d).MoveTo(x, s);
  s.py = WrapAdd(WrapMul(y, s.d), ctx.outputOriginY);
  const float hh = float(ctx.height) / 2.0f;
  // Runs from -1 at the top through 0 at half height: height 1080 and py 270 give (270 - 540) /
  // 540 = -0.5.
  s.ny = (float(s.py) - hh) / hh;
  s.maskAlpha = fullAlpha;
  s.sourceView = nullptr;
  SetPixelTimes(ctx, s);

  // Neutral values of the fields a later stage may read before one writes them.
  s.centerSample = WorkPixel{0.0f, 0.0f, 0.0f, 0.0f};
  s.centerAlpha = 0.0f;
  s.R = s.G = s.B = 0.0f;
  s.blueField = WorkPixel{};
  s.blueWeight = 0.0f;
  s.lineGain = 1.0f;
  s.edgeGrad = 0.0f;
  s.noiseFlicker = s.rfPattern = 0.0f;
  s.screenMaskCover = 1.0f;
  s.outAlpha = 0;
  s.floatAlpha = 0.0f;
  s.crossTaken = false;
}

void SetScreenSpaceMaskPosition(const KOVARenderContext& ctx, int32_t x, int32_t y, PixelState& s) {
  SetScreenSpaceMaskPositions(ctx, x, y, &s, 1);
}

void SetScreenSpaceMaskPositions(const KOVARenderContext& ctx, int32_t x0, int32_t y, PixelState* s, int32_t n) {
  const float oy = float(ctx.outputOriginY) + float(y);
  const float originX = float(ctx.outputOriginX);
  float maskY = oy;
  int32_t maskW = std::max(1, ctx.width), maskH = std::max(1, ctx.height);
  // A tiny, zero or negative scale counts as off, which also keeps 1 / ssRenderScale from blowing
  // up.
  const bool screenSpace = ctx.screenSpaceEnabled && ctx.ssRenderScale > 0.001;
  float k = 1.0f, offsetX = 0.0f;
  if (screenSpace) {
    // The inverse of the render scale: 0.5 gives k = 2, so column 100 lands at 200 plus the
    // offset.
    k = float(1.0 / ctx.ssRenderScale);
    offsetX = float(ctx.ssOffsetX);
    maskY = k * oy + float(ctx.ssOffsetY);
    // Rounds to the nearest whole size, so 1919.6 becomes 1920.
    if (ctx.ssOutputWidth > 1.0) maskW = std::max(1, FloorToInt32(ctx.ssOutputWidth + 0.5));
    if (ctx.ssOutputHeight > 1.0) maskH = std::max(1, FloorToInt32(ctx.ssOutputHeight + 0.5));
  }
  for (int32_t i = 0; i < n; ++i) {
    const float ox = originX + float(x0 + i);
    s[i].maskX = screenSpace ? k * ox + offsetX : ox;
    s[i].maskY = maskY;
    s[i].maskW = maskW;
    s[i].maskH = maskH;
  }
}

}  // namespace kova
