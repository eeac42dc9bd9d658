// The 8-bit kernel's scan modulation group over a span of a row: each step runs
// over all the span's pixels before the next starts (a pixel's steps only ever
// read its own state), the chroma turn and the ghost's breathing are taken once
// while their inputs stay the same bits, the head switch's chroma turn, the
// vertical bleed and the chroma turn run in one pass of lanes, so do the budgeted maths of the warp, the head switch and
// the hum bars (on lineGain laid out with the colour in one pass over the
// states), and the bleed's and the ghost's source reads are gathered
// for the whole span. Every pixel ends exactly as StageScanModulation
// leaves it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/kernels/ScanModulationSpans.h"
#include "engine/kernels/SpanTapReads.h"
#include "engine/lanes/GlareEncodingLanes.h"
#include "engine/stages/ColourEncoding.h"
#include "engine/stages/LineBlend.h"
#include "engine/stages/ScanlineProfile.h"

namespace kova {

namespace {

// The cosine and sine of a chroma turn.
struct ScanModulationChromaTurn {
  float c, s;
};

}  // namespace

void StageScanModulationSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  if (n <= 0) return;
  WarpScanModulationOverSpan(ctx, s, n, &PixelState::scanEdgeGrad);
  BleedTurnSpan span;
  // The head switch (its chroma turn in the lanes' pass, before the bleed)
  // and the hum bars move lineGain alone, which the bleed, the turn and the
  // ripple ghost leave be: both run on the span's lineGain laid out with the
  // rest.
  HeadSwitchSpan headSwitch;
  HumBarsSpan hum;
  span.switchTurn = HeadSwitchSpanOf(ctx, headSwitch);
  const bool humBars = HumBarsSpanOf(ctx, hum);
  const bool gains = span.switchTurn || humBars;
  alignas(64) float lineGain[kPixelSpanWidth];
  // One pass over the states: the chroma turn, the colour, lineGain and the
  // head switch's and hum bars' inputs, and the lines above and below from the
  // cross a pixel kept at its position, else read with the other pixels'
  // reads.
  int32_t reading[kPixelSpanWidth];
  int32_t m = 0;
  LineSpanMemo<1, ScanModulationChromaTurn> turn;
  // (Compiled twice: with and without the lineGain steps' inputs.)
  const auto take = [&](auto withGains) {
    for (int32_t p = 0; p < n; ++p) {
      const PixelState& q = s[p];
      const float a = q.phaseNoiseAngle;
      const ScanModulationChromaTurn& t = turn.Get({InputBits(a)}, [&] {
        ScanModulationChromaTurn turned{1.0f, 0.0f};
        ChromaTurn(a, turned.c, turned.s);
        return turned;
      });
      span.ca[p] = t.c;
      span.sa[p] = t.s;
      span.r[p] = q.R;
      span.g[p] = q.G;
      span.b[p] = q.B;
      if constexpr (decltype(withGains)::value) {
        lineGain[p] = q.lineGain;
        if (span.switchTurn) HeadSwitchInputsAt(q, p, q.tBase, headSwitch);
        if (humBars) HumBarsInputsAt(q, p, hum);
      }
      if (!CrossKeptAt(q, q.fx, q.fy)) {
        reading[m++] = p;
        continue;
      }
      const WorkPixel &up = q.crossU, &dn = q.crossD;
      span.upR[p] = up.r, span.upG[p] = up.g, span.upB[p] = up.b;
      span.dnR[p] = dn.r, span.dnG[p] = dn.g, span.dnB[p] = dn.b;
    }
  };
  if (gains)
    take(std::true_type{});
  else
    take(std::false_type{});
  ReadSpanTaps<Kernel8, 2>(
      ctx, s, n, reading, m, SpanTapKind::kSignal,
      [&](int32_t j, size_t k, float& x, float& y) {
        const PixelState& q = s[reading[j]];
        x = q.fx;
        y = k == 0 ? q.fy - 1.0f : q.fy + 1.0f;
      },
      [&](int32_t j, size_t k, const WorkPixel& v) {
        const int32_t p = reading[j];
        if (k == 0)
          span.upR[p] = v.r, span.upG[p] = v.g, span.upB[p] = v.b;
        else
          span.dnR[p] = v.r, span.dnG[p] = v.g, span.dnB[p] = v.b;
      });
  for (int32_t p = n; p < kPixelSpanWidth; ++p) {  // the lanes past the span: 0
    span.upR[p] = span.upG[p] = span.upB[p] = span.dnR[p] = span.dnG[p] = span.dnB[p] = 0.0f;
    span.ca[p] = span.sa[p] = 0.0f;
    span.r[p] = span.g[p] = span.b[p] = 0.0f;
    if (gains) {
      lineGain[p] = 0.0f;
      headSwitch.fy[p] = headSwitch.tubeX[p] = headSwitch.time[p] = 0.0f;
      hum.c[p] = hum.tBase[p] = hum.tubeY[p] = 0.0f;
    }
  }
  if (span.switchTurn) {
    HeadSwitchTurnsOver(headSwitch, lineGain, span.switchCa, span.switchSa, size_t(n));
    for (int32_t p = n; p < kPixelSpanWidth; ++p) span.switchCa[p] = span.switchSa[p] = 0.0f;
  }
  BleedTurnOver(VerticalBleedGain(ctx), span, size_t(n));
  if (humBars) HumBarsOver(hum, lineGain, size_t(n));
  PutSpanColours(s, n, span.r, span.g, span.b);
  if (gains)
    for (int32_t p = 0; p < n; ++p) s[p].lineGain = lineGain[p];
  RippleGhostOverSpan<Kernel8>(ctx, s, n);
}

}  // namespace kova
