// Posterised time: animated elements step at a chosen rate ("Temporal Posterize
// (FPS)") instead of changing on every host frame. Single precision throughout.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/base/FloatToInt.h"
#include "engine/base/HostTime.h"
#include "engine/frame/KOVARenderContext.h"

namespace kova {

// Rates at or below this (in single precision) mean "off". A NaN rate is off too.
constexpr float kPosterizeMinFPS = 0.0001f;

// A time in seconds posterised to steps of 1/fps: floor(fps * t) / fps.
inline float PosterizeSeconds(double posterizeFPS, float t) {
  const float fps = float(posterizeFPS);
  if (!(fps > kPosterizeMinFPS)) return t;
  return std::floor(fps * t) / fps;
}

// The host's integer time posterised, in host time units: the start of its step,
// floored, so times before zero land on the earlier step too. Seconds follow the
// CPU convention (CpuSeconds: timeValue / (timeScale + 1), the increment made in
// integers), so a time scale of 0 divides by 1 and one of -1 gives 0.
inline int32_t PosterizeHostTime(double posterizeFPS, int32_t timeValue, int32_t timeScale) {
  const float fps = float(posterizeFPS);
  if (!(fps > kPosterizeMinFPS)) return timeValue;
  const float steps = std::floor(CpuSeconds(timeValue, timeScale) * fps);
  return FloorToInt32(steps / fps * float(int64_t(timeScale) + 1));
}

// The same by the render context's "Temporal Posterize (FPS)" and host time
// (a null context posterises nothing: t unchanged, frame 0).
inline float PosterizeTime(const KOVARenderContext* ctx, float t) {
  return ctx ? PosterizeSeconds(ctx->posterizeFPS, t) : t;
}
inline int32_t PosterizeFrame(const KOVARenderContext* ctx) {
  return ctx ? PosterizeHostTime(ctx->posterizeFPS, ctx->timeValue, ctx->timeScale) : 0;
}

}  // namespace kova
