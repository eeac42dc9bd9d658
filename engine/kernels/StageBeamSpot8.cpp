// Stage group 6 of the 8-bit kernel: the centre sample, then the main colour
// from the beam spot or the composite decode.
//
// Its form over a span: the composite decode's source reads (the centre sample
// and the six taps off the centre, for every pixel of the span) gathered and
// read together, then each pixel decoded from them as StageBeamSpot decodes it.
// The beam-spot connections and spans without the prepared view run
// StageBeamSpot on each pixel.
#include <bit>
#include <cstdint>

#include "engine/kernels/BeamSignalSpanReads8.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/BeamSpot.h"

namespace kova {

void StageBeamSpot(const KOVARenderContext& ctx, PixelState& s) {
  s.centerSample = SampleSourceCovering<Kernel8>(ctx, s.fx, s.fy, s.d);
  const BeamColour c = MainPathColour<Kernel8>(ctx, s, s.fx, s.fy, CompositeLinePhase(s), &s.centerSample);
  s.R = c.r;
  s.G = c.g;
  s.B = c.b;
}

namespace {

constexpr int32_t kDecodeTaps = 7;
constexpr int32_t kCentreTap = 3;

// The span can decode from gathered reads: the composite path, the bilinear
// centre sample (no reduction), a source at least a pixel wide and the view.
const SamplerView* BeamSpotSpanView(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  if (ctx.connType > 2 || ctx.width < 1) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (s[i].d > 1) return nullptr;
  return SpanSourceView8(ctx, s, n);
}

}  // namespace

void StageBeamSpotSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  const SamplerView* view = BeamSpotSpanView(ctx, s, n);
  if (!view) {
    for (int32_t i = 0; i < n; ++i) StageBeamSpot(ctx, s[i]);
    return;
  }
  // Read indices: the centre of pixel i at i, tap j of pixel i at tapRead[j][i]
  // (the centre tap reads nothing here: it is the centre sample).
  SpanSourceReads8<kPixelSpanWidth * kDecodeTaps> reads;
  for (int32_t i = 0; i < n; ++i) reads.Add(s[i].fx, s[i].fy);
  size_t tapRead[kDecodeTaps][kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    const CompositeCarrier& k = ContextCarrier(ctx, ctx.width, s[i].fieldRate == 50.0f);
    for (int32_t j = 0; j < kDecodeTaps; ++j)
      if (j != kCentreTap) tapRead[j][i] = reads.Add(s[i].fx + k.offset[j], s[i].fy);
  }
  reads.ReadAll(*view);

  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.centerSample = reads.Source(size_t(i));
    auto read = [&](int32_t j, float sx, float sy) {
      if (j < kDecodeTaps && j != kCentreTap) return reads.Signal(p, tapRead[j][i]);
      return SampleSignal<Kernel8>(ctx, p, sx, sy);
    };
    const BeamColour c = CompositeColourReading(ctx, p, p.fx, p.fy, CompositeLinePhase(p), &p.centerSample, read);
    p.R = c.r;
    p.G = c.g;
    p.B = c.b;
  }
}

}  // namespace kova
