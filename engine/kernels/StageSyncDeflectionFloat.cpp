// Float kernel: the sync disturbances, and the quantise, field offset,
// deflection and focus, on a pixel and over a span of a row. The span forms run
// each step over all the span's pixels before the next starts (a pixel's steps
// read only its own state) and take the draws that read only the row, a band of
// rows or the time once while their inputs stay the same bits; every pixel ends
// as the one-pixel form leaves it.
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/stages/BeamDeflection.h"
#include "engine/stages/SyncDisturbance.h"

namespace kova {

namespace {

using K = KernelFloat;

// The spikes push by 0.35 weighted by the local contrast.
constexpr RfSpikePush kRfSpikePushFloat{0.35f, /*edgeWeighted=*/true};

// The moves after the line jitter: the sway, the sync chew, the head-switch band
// and the RF spikes (the sync noise comes between the sway and the chew).
void ChewBandSpikes(const KOVARenderContext& ctx, PixelState& s) {
  SyncChew<K>(ctx, s, s.t);
  HeadSwitchBand<K>(ctx, s, s.t);
  RfSpikes<K>(ctx, s, s.t, kRfSpikePushFloat);
}

// What follows the quality jitter: the deflections, the fade at the border and the focus radius.
void DeflectAndFocus(const KOVARenderContext& ctx, PixelState& s) {
  BloomDeflection(ctx, s);
  ScanVelocityModulation<K>(ctx, s);
  FadeDisplacementAtBorder(s);
  SetFocusRadius(ctx, s, /*withDrift=*/false);
}

}  // namespace

void ApplySyncDisturbancesFloat(const KOVARenderContext& ctx, PixelState& s) {
  VerticalRoll<K>(ctx, s, s.tBase);
  FieldShift(ctx, s, s.t);
  SyncTear<K>(ctx, s);
  LineJitter<K>(ctx, s);
  WarpSway(ctx, s);
  SyncNoise<K>(ctx, s);
  ChewBandSpikes(ctx, s);
}

void ApplySyncDisturbancesFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t p = 0; p < n; ++p) VerticalRoll<K>(ctx, s[p], s[p].tBase);
  for (int32_t p = 0; p < n; ++p) FieldShift(ctx, s[p], s[p].t);
  SyncTearOverSpan<K>(ctx, s, n);
  LineJitterOverSpan<K>(ctx, s, n);
  WarpSwayOverSpan(ctx, s, n);
  SyncNoiseOverSpan<K>(ctx, s, n);
  for (int32_t p = 0; p < n; ++p) ChewBandSpikes(ctx, s[p]);
}

void ApplyQuantiseDeflectFocusFloat(const KOVARenderContext& ctx, PixelState& s) {
  ResolutionQuantise(ctx, s);
  FieldOffset(s, /*on=*/true);
  QualityJitter<K>(ctx, s);
  DeflectAndFocus(ctx, s);
}

void ApplyQuantiseDeflectFocusFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  LineSpanMemo<2, float> draw;
  for (int32_t p = 0; p < n; ++p) {
    PixelState& q = s[p];
    ResolutionQuantise(ctx, q);
    FieldOffset(q, /*on=*/true);
    QualityJitterInSpan<K>(ctx, q, draw);
    DeflectAndFocus(ctx, q);
  }
}

}  // namespace kova
