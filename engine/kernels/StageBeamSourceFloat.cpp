// Float kernel: the beam's source, the main colour from the composite decode or
// this kernel's spot, and the centre alpha; in a span, the composite decode of
// every pixel from reads made together, its arithmetic a pixel a lane.
#include "engine/kernels/CompositeDecodeSpan.h"
#include "engine/kernels/FloatColourStages.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/stages/BeamSpot.h"

namespace kova {

namespace {
using K = KernelFloat;
}  // namespace

void ApplyBeamSourceFloat(const KOVARenderContext& ctx, PixelState& s) {
  const WorkPixel c0 = SampleSignal<K>(ctx, s, s.fx, s.fy);
  const BeamColour c = MainPathColourPlain<K>(ctx, s, s.fx, s.fy, CompositeLinePhase(s), &c0, DefocusTapSum::kPairs);
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
  s.centerAlpha = c0.a;
}

void ApplyBeamSourceFloatSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  // The one-pixel form hands its decode the centre as the signal carries it.
  const bool decoded = DecodeCompositeSpanFromReads<K, /*handC0=*/true>(
      ctx, s, n, [](PixelState& p, const WorkPixel& c) { p.centerAlpha = c.a; });
  if (!decoded)
    for (int32_t i = 0; i < n; ++i) ApplyBeamSourceFloat(ctx, s[i]);
}

}  // namespace kova
