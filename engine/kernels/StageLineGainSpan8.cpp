// The 8-bit kernel's line gain group over a span of a row: each stage runs over
// all the span's pixels before the next starts (a pixel's stages only ever read
// its own state), and the hashes and waves that read only the row and the time
// are taken once while their inputs stay the same bits. Every pixel ends
// exactly as StageLineGain leaves it.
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

namespace kova {

void StageLineGainSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  {
    LineSpanMemo<2, float> draw;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      ChromaDropoutWith<Kernel8>(ctx, q, q.t, draw.Get({InputBits(q.py), InputBits(q.t)}, [&] {
        return ChromaDropoutLineDraw<Kernel8>(ctx, q.py, q.t);
      }));
    }
  }
  {
    LineSpanMemo<2, ChromaNoiseDraws> draws;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      ChromaLumaNoiseWith<Kernel8>(ctx, q, [&] {
        return draws.Get({InputBits(q.px >> 1), InputBits(q.py)},
                         [&] { return ChromaNoiseDrawsAt<Kernel8>(ctx, q.px, q.py); });
      });
    }
  }
  {
    LineSpanMemo<2, float> wave;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      PictureLevelSagWith(ctx, q, wave.Get({InputBits(q.tubeY), InputBits(q.tBase)}, [&] {
        return PictureLevelSagWave(q.tubeY, q.tBase);
      }));
    }
  }
  for (int32_t p = 0; p < n; ++p) Blanking(ctx, s[p]);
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
  for (int32_t p = 0; p < n; ++p) RfBar(ctx, s[p], s[p].t);
  for (int32_t p = 0; p < n; ++p) Sparkles<Kernel8>(ctx, s[p], s[p].t);
  {
    LineSpanMemo<2, RippleWaves> waves;
    for (int32_t p = 0; p < n; ++p) {
      PixelState& q = s[p];
      ApplyRippleAndLineGainWith(ctx, q, waves.Get({InputBits(q.tubeY), InputBits(q.tBase)}, [&] {
        return RippleWavesAt(ctx, q.tubeY, q.tBase);
      }));
    }
  }
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    ApplyInterlace8(ctx, ctx.srcWorld, ctx.width, ctx.height, q.fx, q.fy, q.py, q.d, &q.R, &q.G, &q.B, &q);
  }
  for (int32_t p = 0; p < n; ++p) RetraceLeak<Kernel8>(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) HighlightKnee(ctx, s[p]);
}

}  // namespace kova
