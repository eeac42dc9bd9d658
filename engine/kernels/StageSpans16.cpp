/*
 * Changes a span of pixel states in place, step by step, for the 16-bit kernel. The arithmetic
 * sits in shared span helpers and stage formulas; what is settled here is the order of the parts
 * and the choices passed to them, such as the full-scale value or which flicker is left out. Where
 * KOVA_HAVE_HWY is set, some steps copy fields out of the states, compute in lanes and write the
 * colours back; otherwise they loop over the one-pixel formula. The local arrays hold
 * kPixelSpanWidth entries, so n must not exceed that.
 */
#include "engine/kernels/StageSpans16.h"

#include <cstdint>

#include "engine/formats/Quantize.h"
#include "engine/kernels/CameraShutterSpan.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/LocalVignetteSpan.h"
#include "engine/kernels/RowDrawSpans.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/ExposureLanes.h"
#include "engine/lanes/LineGainLanes.h"
#endif
#include "engine/kernels/ScreenMaskSpan.h"
#include "engine/stages/BeamDeflection.h"
#include "engine/stages/CameraShutterChannels.h"
#include "engine/stages/GlassReflection.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/stages/LineGain.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/SyncDisturbance.h"
#include "engine/stages/TubePowerEffects.h"
#include "engine/stages/WiringGlitch.h"

namespace kova {

namespace {
using K16 = Kernel16;
}  // namespace

// The sync disturbances' formulas are small and run once a pixel: the step
// takes them in line whatever the compiler's size estimate says.
#if defined(__GNUC__)
#define KOVA_SPAN16_IN_LINE __attribute__((flatten))
#else
#define KOVA_SPAN16_IN_LINE
#endif

void WiringGlitchSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  WiringAndGlitchOverSpan<K16>(ctx, s, n, GlitchEventSet::kPlain);
}

// Tear, jitter, sway and noise keep the order they have in the 8-bit and float kernels.
KOVA_SPAN16_IN_LINE void TearJitterSwayNoiseSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  SyncTearOverSpan<K16>(ctx, s, n);
  LineJitterOverSpan<K16>(ctx, s, n);
  WarpSwayOverSpan(ctx, s, n);
  SyncNoiseOverSpan<K16>(ctx, s, n);
}

void JitterAndDeflectionSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  QualityJitterOverSpan<K16>(ctx, s, n);
  const BloomPull bloom = BloomPullOf(ctx);
  for (int32_t p = 0; p < n; ++p) BloomDeflectionWith(bloom, s[p]);
  const float sv = ScanVelocityAmount(ctx);
  for (int32_t p = 0; p < n; ++p) ScanVelocityShift<K16>(ctx, s[p], sv);
  // The fade goes last so that it acts on the displacement left by the jitter and both
  // deflections.
  for (int32_t p = 0; p < n; ++p) FadeDisplacementAtBorder(s[p]);
}

void HalationToRfBandSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // Chosen from the states as they arrive, then used twice: by the halation and, after the
  // exposure and the burst, by the beam smear.
  const SamplerView* view = SpanSourceView<K16::Depth>(ctx, s, n);
  HalationOverSpan<K16>(ctx, s, n, view);
#if KOVA_HAVE_HWY
  InlineExposure16Lanes(ctx, s, n);
#else
  for (int32_t p = 0; p < n; ++p) ApplyInlineExposure<K16>(ctx, s[p]);
#endif
  InterferenceBurstOverSpan<K16>(ctx, s, n, /*rotatePhaseError=*/false,
                                 [&](const PixelState& q) { return InterferenceBurstChance(ctx, q); });
  BeamSmearOverSpan<K16>(ctx, s, n, view);
  RfBandOverSpan<K16>(ctx, s, n);
}

void HumRippleSagSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  for (int32_t p = 0; p < n; ++p) HumBars(ctx, s[p]);
  RippleGhostOverSpan<K16>(ctx, s, n);
#if KOVA_HAVE_HWY
  if (n <= 0) return;
  LineGainSpanFields f;
  LoadLineColour(s, n, f);
  // Lane i is filled from the state handed in as p, not from s[i], so ForLineLanes alone decides
  // which state feeds which lane.
  ForLineLanes(s, n, [&f](int32_t i, const PixelState& p) {
    f.tubeY[i] = p.tubeY;
    f.tBase[i] = p.tBase;
    f.ws[i] = p.wireSeverity;
  });
  PictureLevelSagLanes(ctx, f, n);
  // The sag works on f alone, so the states keep their old colours until this store; tubeY, tBase
  // and wireSeverity are inputs and are not written back.
  StoreLineColour(f, s, n);
#else
  for (int32_t p = 0; p < n; ++p) PictureLevelSag(ctx, s[p]);
#endif
}

void CurvatureShadingSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ApplyCurvatureShadingOverSpan(ctx, s, n);
}

void TemperatureVignetteShutterSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ColourTemperatureOverSpan(ctx, s, n);
  LocalVignetteOverSpan<K16>(ctx, s, n);
  CameraShutterOverSpan(ctx, s, n);
}

void TieWiresSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) { TieWiresOverSpan(ctx, s, n); }

void RefreshFlickerSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  RefreshFlickerGainOverSpan<K16>(ctx, s, n, /*withShutterFlicker=*/false);
}

void ScreenMaskSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  ScreenMaskOverSpan(ctx, s, n, kFull16);
}

void TubePowerEffectsSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const TubePowerTerms terms = PrepareTubePowerEffects(ctx);
  const float rows = ScanlineRows(ctx);
#if KOVA_HAVE_HWY
  // Only the first n rows are filled below; the zeros give the rest a defined value, so with n =
  // 5, row[5] onwards stays 0.
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth], row[kPixelSpanWidth] = {};
  TakeSpanColours(s, n, r, g, b);
  for (int32_t p = 0; p < n; ++p) row[p] = ScanlineRow(ctx, s[p]);
  TubePowerEffectsLanes(terms, rows, row, r, g, b, size_t(n));
  PutSpanColours(s, n, r, g, b);
#else
  // The luma argument is worked out before the call, so it comes from the colour as it was before
  // the pointers are written through.
  for (int32_t p = 0; p < n; ++p)
    ApplyTubePowerEffectsWith(terms, ScanlineRow(ctx, s[p]), rows, L709(s[p].R, s[p].G, s[p].B), &s[p].R, &s[p].G,
                              &s[p].B);
#endif
}

void ReflectivityBandSpan16(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float rf = float(ctx.reflectivity) / 100.0f;
  // A reflectivity of 1 gives 0.01 and goes on, 0 returns. The negated test also returns on NaN,
  // which a plain rf <= 0.0001f would let through.
  if (ctx.fastMode || !(rf > 0.0001f)) return;
  const GlassTiltAngle tilt = GlassTiltAngleOf(ctx);
  LineSpanMemo<2, float> flicker;
  for (int32_t p = 0; p < n; ++p) {
    // The key must list every per-pixel value the sine reads; one left out would let a pixel reuse
    // its neighbour's stale result.
    const float fl = flicker.Get({InputBits(s[p].fieldRate), InputBits(s[p].t)}, [&] {
      return RefreshFlickerSine(ctx.preparedConstants, s[p].fieldRate, s[p].t);
    });
    AddReflectivityBand(s[p], rf, GlassTiltWith(tilt, fl, s[p]));
  }
}

}  // namespace kova
