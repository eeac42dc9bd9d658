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
  const SamplerView* view = ctx.connType > 2 ? nullptr : CompositeSpanView<K::Depth>(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) ApplyBeamSourceFloat(ctx, s[i]);
    return;
  }
  CompositeSpanReads<K::Depth> reads;
  CompositeTapReads tapRead;
  ReadCompositeSpan(ctx, s, n, *view, reads, tapRead);
  bool decoded = false;
#if KOVA_HAVE_HWY
  // The centre read as the signal carries it is the one-pixel form's c0.
  decoded = DecodeCompositeSpanInLanes<K>(ctx, s, n, reads, tapRead, CompositeSpanCentre::kSignal);
#endif
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (!decoded) {
      const WorkPixel c0 = reads.Signal(p, size_t(i));
      const BeamColour c = DecodeCompositeSpanPixel<K>(ctx, p, i, reads, tapRead, &c0);
      p.R = c.r;
      p.G = c.g;
      p.B = c.b;
    }
    p.centerAlpha = reads.Source(size_t(i)).a;
  }
}

}  // namespace kova
