// The 8-bit kernel's line gain group over a span of a row: each stage runs over
// all the span's pixels before the next starts (a pixel's stages only ever read
// its own state). The noise, sag, blanking, ripple and knee run in lanes
// (engine/lanes/LineGainLanes.h); the steps with settings of their own run
// pixel by pixel between them, and only when their settings are on; the
// draws and the dropout's factor, which read only the row and the time, are
// taken once while their inputs stay the same bits. Every pixel ends exactly as StageLineGain leaves it.
#include <algorithm>
#include <cstdint>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/HighlightKnee.h"
#include "engine/stages/Interlace.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/LineNoise.h"
#include "engine/stages/RetraceLeak.h"
#include "engine/stages/WireNoise.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/LineGainLanes.h"
#endif

namespace kova {

namespace {

#if KOVA_HAVE_HWY
// The colour and lineGain of the span's pixels to the fields (the lanes past
// the span repeating the last pixel) and back.
void LoadLineColour(const PixelState* s, int32_t n, LineGainSpanFields& f) {
  for (int32_t i = 0; i < kLineGainLaneArray; ++i) {
    const PixelState& p = s[std::min(i, n - 1)];
    f.R[i] = p.R;
    f.G[i] = p.G;
    f.B[i] = p.B;
    f.lineGain[i] = p.lineGain;
    f.tubeY[i] = p.tubeY;
    f.tBase[i] = p.tBase;
  }
}
void StoreLineColour(const LineGainSpanFields& f, PixelState* s, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = f.R[i];
    s[i].G = f.G[i];
    s[i].B = f.B[i];
    s[i].lineGain = f.lineGain[i];
  }
}
#endif

// The chroma dropout, the noise, the sag and the blanking.
void NoiseSagBlankingOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  {
    LineSpanMemo<2, float> draw;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      ChromaDropoutWith<Kernel8>(ctx, q, q.t, draw.Get({InputBits(q.py), InputBits(q.t)}, [&] {
        return ChromaDropoutLineDraw<Kernel8>(ctx, q.py, q.t);
      }));
    }
  }
#if KOVA_HAVE_HWY
  LineGainSpanFields f;
  LoadLineColour(s, n, f);
  const bool vertical = ctx.vBlankLines > 0;
  for (int32_t i = 0; i < kLineGainLaneArray; ++i) {
    const PixelState& p = s[std::min(i, n - 1)];
    f.ws[i] = p.wireSeverity;
    f.px[i] = p.px;
    f.py[i] = p.py;
    f.pf[i] = p.pf;
    if (vertical) f.vertical[i] = VerticalBlankingFactor(ctx, p.py);
  }
  LineNoiseSagBlankingLanes(ctx, f, n);
  StoreLineColour(f, s, n);
#else
  for (int32_t p = 0; p < n; ++p) ChromaLumaNoise<Kernel8>(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) PictureLevelSag(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) Blanking(ctx, s[p]);
#endif
}

// The ripple and lineGain applied to the colour.
void RippleOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
#if KOVA_HAVE_HWY
  LineGainSpanFields f;
  LoadLineColour(s, n, f);
  RippleAndLineGainLanes(ctx, f, n);
  StoreLineColour(f, s, n);
#else
  for (int32_t p = 0; p < n; ++p) ApplyRippleAndLineGain(ctx, s[p], s[p].tBase);
#endif
}

}  // namespace

void StageLineGainSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  NoiseSagBlankingOverSpan(ctx, s, n);
  if (ctx.ifBarStrength > 0.0001)
    for (int32_t p = 0; p < n; ++p) IfBars(ctx, s[p], s[p].t);
  {
    LineSpanMemo<2, float> draw, factor;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      const float d = draw.Get({InputBits(q.py), InputBits(q.t)}, [&] { return DropoutLineDraw<Kernel8>(ctx, q.py, q.t); });
      if (!DropoutStrikes(ctx, q, d, true)) continue;
      q.lineGain = q.lineGain * factor.Get({InputBits(q.fy), InputBits(q.t)}, [&] { return DropoutFactor(ctx, q.fy, q.t); });
    }
  }
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    if (q.wNoise > 0.001f) AddWireNoise<Kernel8>(ctx, q, ((q.R + q.G + q.B) * 0.4f / 3.0f + 0.1f) * q.wNoise);
  }
  if (ctx.rfEnabled && float(ctx.rfStrength) / 100.0f > 0.0001f)
    for (int32_t p = 0; p < n; ++p) RfBar(ctx, s[p], s[p].t);
  if (ctx.sparkleEnabled)
    for (int32_t p = 0; p < n; ++p) Sparkles<Kernel8>(ctx, s[p], s[p].t);
  RippleOverSpan(ctx, s, n);
  if (ctx.interlaceMode > 0)
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      ApplyInterlace8(ctx, ctx.srcWorld, ctx.width, ctx.height, q.fx, q.fy, q.py, q.d, &q.R, &q.G, &q.B, &q);
    }
  if (float(ctx.retraceLeakRate) / 100.0f > 0.0001f)
    for (int32_t p = 0; p < n; ++p) RetraceLeak<Kernel8>(ctx, s[p]);
#if KOVA_HAVE_HWY
  LineGainSpanFields f;
  LoadLineColour(s, n, f);
  HighlightKneeLanes(ctx, f, n);
  StoreLineColour(f, s, n);
#else
  for (int32_t p = 0; p < n; ++p) HighlightKnee(ctx, s[p]);
#endif
}

}  // namespace kova
