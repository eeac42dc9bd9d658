// Float kernel: the phosphor trail, halation and the inline camera, the
// interference burst with smear and RF band, the colour encoding and the tube
// power effects; the halation's and the smear's reads in a span made together
// (RowDrawSpans.h), the burst's frame draw and the RF band's line draw taken
// once while their inputs keep their bits; the colour encoding's arithmetic
// in lanes (GlareEncodingSpans.h).
#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/stages/Halation.h"
#include "engine/stages/InlineExposure.h"
#include "engine/stages/InterferenceBurst.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/RowDrawSpans.h"
#include "engine/stages/PhosphorTrail.h"
#include "engine/base/PixelShared.h"
#include "engine/stages/SmearRfBand.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

namespace {
using K = KernelFloat;
}  // namespace

void ApplyPhosphorTrailFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyPhosphorTrail(ctx, s, AfterglowRule::kLiftDark);
}

void ApplyHalationExposureFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyHalation<K>(ctx, s);
  ApplyInlineExposure<K>(ctx, s);
}

void ApplyHalationExposureFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  HalationOverSpan<K>(ctx, s, n, SpanSourceView<K::Depth>(ctx, s, n));
  for (int32_t p = 0; p < n; ++p) ApplyInlineExposure<K>(ctx, s[p]);
}

void ApplyBurstSmearRfBandFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyInterferenceBurst<K>(ctx, s, InterferenceBurstChanceFloat(ctx), /*rotatePhaseError=*/false);
  ApplyBeamSmear<K>(ctx, s);
  ApplyRfBand<K>(ctx, s);
}

void ApplyBurstSmearRfBandFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const float chance = InterferenceBurstChanceFloat(ctx);
  InterferenceBurstOverSpan<K>(ctx, s, n, /*rotatePhaseError=*/false, [chance](const PixelState&) { return chance; });
  BeamSmearOverSpan<K>(ctx, s, n, SpanSourceView<K::Depth>(ctx, s, n));
  RfBandOverSpan<K>(ctx, s, n);
}

// The dot crawl without an edge factor, on while its strength is.
constexpr DotCrawlOptions kDotCrawlFloat{/*edgeFactor=*/false, /*gateOnPercent=*/false};

void ApplyColourEncodingFloat(const KOVARenderContext& ctx, PixelState& s) {
  EncodeDecodeColour<K>(ctx, s, s.t, kDotCrawlFloat);
}

void ApplyColourEncodingFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  EncodeDecodeColourOverSpan<K>(ctx, s, n, kDotCrawlFloat);
}

void ApplyTubePowerFloat(const KOVARenderContext& ctx, PixelState& s) {
  ApplyTubePowerEffects(ctx, s.fy, float(ctx.height), L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);
}

}  // namespace kova
