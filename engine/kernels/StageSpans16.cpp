#include "engine/kernels/StageSpans16.h"

#include <cstddef>

#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/LocalVignetteSpan.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/VectorMathArrays.h"
#include "engine/stages/BeamDeflection.h"
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/Halation.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/stages/LineBlend.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/NoiseGlow.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/SmearRfBand.h"
#include "engine/stages/SyncDisturbance.h"
#include "engine/stages/WiringGlitch.h"

namespace kova {

namespace {
using K16 = Kernel16;
}  // namespace

void WiringGlitchSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t p = 0; p < n; ++p) {
    const PixelState* prev = p > 0 ? &s[p - 1] : nullptr;
    if (prev && InputBits(prev->fieldRate) == InputBits(s[p].fieldRate) && InputBits(prev->t) == InputBits(s[p].t) &&
        InputBits(prev->tBase) == InputBits(s[p].tBase)) {
      CopyWiringState(*prev, s[p]);
    } else {
      WiringState<K16>(ctx, s[p]);
    }
  }
  for (int32_t p = 0; p < n; ++p) WiringDisplacement<K16>(ctx, s[p], GlitchEventSet::kPlain);
}

void TearJitterSwayNoiseSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (SyncTearOn(ctx)) {
    LineSpanMemo<2, SyncTearDraw> draw;
    for (int32_t p = 0; p < n; ++p) {
      SyncTearWith(ctx, s[p], [&](int32_t idx, float tb) {
        return draw.Get({InputBits(idx), InputBits(tb)}, [&] { return SyncTearDrawAt<K16>(ctx, idx, tb); });
      });
    }
  }
  if (LineJitterOn(ctx)) {
    LineSpanMemo<2, LineJitterDraws> draws;
    LineSpanMemo<1, SyncKickDraws> kick;
    for (int32_t p = 0; p < n; ++p) {
      LineJitterWith(ctx, s[p], [&](int32_t j, int32_t k) {
        return draws.Get({InputBits(j), InputBits(k)}, [&] { return LineJitterDrawsAt<K16>(ctx, j, k); });
      });
      SyncKickWith(ctx, s[p], [&](int32_t k2) {
        return kick.Get({InputBits(k2)}, [&] { return SyncKickDrawsAt<K16>(ctx, k2); });
      });
    }
  }
  for (int32_t p = 0; p < n; ++p) WarpSway(ctx, s[p]);
  LineSpanMemo<2, float> shift;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    q.fx = q.fx + shift.Get({InputBits(q.py), InputBits(q.pf)}, [&] { return SyncNoiseShift<K16>(ctx, q.py, q.pf); });
  }
}

void JitterAndDeflectionSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, float> draw;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    QualityJitterWith(ctx, q, draw.Get({InputBits(q.py), InputBits(q.t)}, [&] {
      return QualityJitterDraw<K16>(ctx, q.py, q.t);
    }));
  }
  for (int32_t p = 0; p < n; ++p) BloomDeflection(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) ScanVelocityModulation<K16>(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) FadeDisplacementAtBorder(s[p]);
}

void HalationToRfBandSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SamplerView* view = SpanSourceView<K16::Depth>(ctx, s, n);
  if (HalationOn(ctx)) {
    if (view) {
      const float r = HalationTapDistance(ctx);
      SpanSourceReads<K16::Depth, size_t(kPixelSpanWidth) * kHalationTaps> reads;
      for (int32_t p = 0; p < n; ++p) {
        for (int i = 0; i < kHalationTaps; ++i) {
          float x, y;
          HalationTapPosition(s[p], r, i, x, y);
          reads.Add(x, y);
        }
      }
      reads.ReadAll(*view);
      for (int32_t p = 0; p < n; ++p) {
        const size_t first = size_t(p) * kHalationTaps;
        ApplyHalationFromTaps(ctx, s[p], [&](int i) { return reads.Signal(s[p], first + size_t(i)); });
      }
    } else {
      for (int32_t p = 0; p < n; ++p) ApplyHalation<K16>(ctx, s[p]);
    }
  }
  for (int32_t p = 0; p < n; ++p) ApplyInlineExposure<K16>(ctx, s[p]);
  for (int32_t p = 0; p < n; ++p) ApplyInterferenceBurst<K16>(ctx, s[p], InterferenceBurstChance(ctx, s[p]), false);
  if (view) {
    SpanSourceReads<K16::Depth, kPixelSpanWidth> reads;
    for (int32_t p = 0; p < n; ++p) reads.Add(BeamSmearX(s[p].fx), s[p].fy);
    reads.ReadAll(*view);
    for (int32_t p = 0; p < n; ++p) MixBeamSmear(ctx, s[p], reads.Signal(s[p], size_t(p)));
  } else {
    for (int32_t p = 0; p < n; ++p) ApplyBeamSmear<K16>(ctx, s[p]);
  }
  LineSpanMemo<2, float> draw;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    ApplyRfBandWith(ctx, q, draw.Get({InputBits(q.tBase), InputBits(q.py)}, [&] {
      return RfBandLineDraw<K16>(ctx, q.tBase, q.py);
    }));
  }
}

void HumRippleSagSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t p = 0; p < n; ++p) HumBars(ctx, s[p]);
  LineSpanMemo<1, float> wave;
  float rows[kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) {
    const float tb = s[p].tBase;
    rows[p] = RippleGhostRow(ctx, s[p], wave.Get({InputBits(tb)}, [&] { return RippleGhostWave(tb); }));
  }
  if (const SamplerView* view = SpanSourceView<K16::Depth>(ctx, s, n)) {
    SpanSourceReads<K16::Depth, kPixelSpanWidth> reads;
    for (int32_t p = 0; p < n; ++p) reads.Add(s[p].fx, rows[p]);
    reads.ReadAll(*view);
    for (int32_t p = 0; p < n; ++p) MixRippleGhost(ctx, s[p], reads.Signal(s[p], size_t(p)));
  } else {
    for (int32_t p = 0; p < n; ++p) MixRippleGhost(ctx, s[p], SampleSignal<K16>(ctx, s[p], s[p].fx, rows[p]));
  }
  for (int32_t p = 0; p < n; ++p) PictureLevelSag(ctx, s[p]);
}

void RippleSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, RippleWaves> waves;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    ApplyRippleAndLineGainWith(ctx, q, waves.Get({InputBits(q.tubeY), InputBits(q.t)}, [&] {
      return RippleWavesAt(ctx, q.tubeY, q.t);
    }));
  }
}

void CurvatureShadingSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float k = CurvatureShadingStrength(ctx);
  if (!CurvatureShadingOn(k)) return;
  float base[kPixelSpanWidth] = {}, exponent[kPixelSpanWidth] = {}, power[kPixelSpanWidth];
  for (int32_t p = 0; p < n; ++p) {
    base[p] = CurvatureShadingBase(s[p]);
    exponent[p] = kCurvatureShadingPower;
  }
  VectorMathOver(VectorMathOp::kPow, base, exponent, size_t(n), power);
  for (int32_t p = 0; p < n; ++p) ApplyCurvatureShadingWith(s[p], k, power[p]);
}

void TemperatureVignetteShutterSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ColourTemperatureOverSpan(ctx, s, n);
  ApplyLocalVignetteOverSpan<K16>(ctx, s, n);
  for (int32_t p = 0; p < n; ++p) ApplyCameraShutter(ctx, s[p]);
}

}  // namespace kova
