// Float kernel: the cosine scanline profile (engine/kernels/CosineScanlineFloat.h)
// on a pixel, and over a span a pixel a lane.
#include <cstddef>

#include "engine/kernels/CosineScanlineFloat.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/PixelSpans.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/CosineScanlineLanes.h"
#endif

namespace kova {

namespace {

void ScaleColour(PixelState& s, float f) {
  s.R *= f;
  s.G *= f;
  s.B *= f;
}

}  // namespace

void ApplyCosineScanlineFloat(const KOVARenderContext& ctx, PixelState& s) {
  const CosineScanlineSettings k = CosineScanlineSettingsOf(ctx);
  if (!k.on) return;
  ScaleColour(s, CosineScanlineFactor(k, s.fy, s.t, s.R, s.G, s.B));
}

void ApplyCosineScanlineFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const CosineScanlineSettings k = CosineScanlineSettingsOf(ctx);
  if (!k.on) return;
#if KOVA_HAVE_HWY
  // The lanes past the span's last pixel run on zeros; their factors are not used.
  float row[kPixelSpanWidth] = {}, t[kPixelSpanWidth] = {}, r[kPixelSpanWidth] = {}, g[kPixelSpanWidth] = {},
        b[kPixelSpanWidth] = {};
  float factor[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    row[i] = s[i].fy;
    t[i] = s[i].t;
    r[i] = s[i].R;
    g[i] = s[i].G;
    b[i] = s[i].B;
  }
  CosineScanlineFactorsInLanes(k, row, t, r, g, b, size_t(n), factor);
  for (int32_t i = 0; i < n; ++i) ScaleColour(s[i], factor[i]);
#else
  for (int32_t i = 0; i < n; ++i)
    ScaleColour(s[i], CosineScanlineFactor(k, s[i].fy, s[i].t, s[i].R, s[i].G, s[i].B));
#endif
}

}  // namespace kova
