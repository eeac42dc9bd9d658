// 8-bit kernel, group 10: colour encoding with dot crawl and RF chroma noise,
// chroma phase noise, tube power effects, scanline profile, and the scanlines'
// edge relief right after the profile.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/GlareEncodingLanes.h"
#include "engine/stages/NeighbourSamples.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/GlareEncodingSpans.h"
#include "engine/kernels/PixelStages8.h"
#include "engine/stages/ScanlineProfile.h"
#include "engine/stages/TubePowerEffects.h"

namespace kova {

namespace {

// The phase noise's angle of a row and its cosine and sine.
struct EncodingPhaseTurn {
  float angle, c, s;
};

void ApplyTubePower8(const KOVARenderContext& ctx, PixelState& s, float row) {
  ApplyTubePowerEffects(ctx, row, ScanlineRows(ctx), L709(s.R, s.G, s.B), &s.R, &s.G, &s.B);
}

// The cross is kept: the scan modulation and the skirt group read it again at this position.
void ApplyEdgeRelief8(const KOVARenderContext& ctx, PixelState& s) {
  s.scanEdgeGrad = SourceCrossGradient(PixelSourceCross<Kernel8>(ctx, s, s.fx, s.fy));
  ApplyEdgeRelief(s, s.scanEdgeGrad);
}

}  // namespace

void StageEncodingScanline(const KOVARenderContext& ctx, PixelState& s) {
  EncodeDecodeColour<Kernel8>(ctx, s, s.t);

  s.phaseNoiseAngle = ChromaPhaseNoiseAngle<Kernel8>(ctx, s.py, s.tBase);
  RotatePixelChroma(s, s.phaseNoiseAngle);

  const float row = ScanlineRow(ctx, s);
  ApplyTubePower8(ctx, s, row);
  ApplyScanlineProfile(ctx, s, row);
  ApplyEdgeRelief8(ctx, s);
}

namespace {

// The signal around each pixel of a span that the group reads: the cross at
// (fx, fy) of the pixels that keep none yet (taken now and kept), and the dot
// crawl's samples one pixel to the right and left, read together where the
// span has a prepared view. The cross's left and right are the dot crawl's
// two samples; a pixel that already keeps a cross reads those two afresh.
struct EncodingSpanSamples {
  SourceCross cross[kPixelSpanWidth];
  WorkPixel right[kPixelSpanWidth], left[kPixelSpanWidth];
};

// Whether the span's samples were read together (false: no prepared view, the
// pixels read their own as the one-pixel form does).
bool ReadEncodingSpanSamples(const KOVARenderContext& ctx, PixelState* s, int32_t n, bool sides,
                             EncodingSpanSamples& out) {
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  if (!view) return false;
  SpanSourceReads8<6 * kPixelSpanWidth> reads;
  size_t first[kPixelSpanWidth] = {};
  bool fresh[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    const float x = s[i].fx, y = s[i].fy;
    fresh[i] = !CrossKeptAt(s[i], x, y);
    if (fresh[i]) {
      // SampleCross's order: left, right, above, below.
      first[i] = reads.Add(x - 1.0f, y);
      reads.Add(x + 1.0f, y);
      reads.Add(x, y - 1.0f);
      reads.Add(x, y + 1.0f);
    } else if (sides) {
      first[i] = reads.Add(x - 1.0f, y);
      reads.Add(x + 1.0f, y);
    }
  }
  reads.ReadAll(*view);
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = first[i];
    if (fresh[i]) {
      KeepCross(s[i],
                SourceCross{reads.Signal(s[i], k), reads.Signal(s[i], k + 1), reads.Signal(s[i], k + 2),
                            reads.Signal(s[i], k + 3)},
                s[i].fx, s[i].fy);
    }
    out.cross[i] = KeptCross(s[i]);
    if (fresh[i]) {
      out.left[i] = out.cross[i].l;
      out.right[i] = out.cross[i].r;
    } else if (sides) {
      out.left[i] = reads.Signal(s[i], k);
      out.right[i] = reads.Signal(s[i], k + 1);
    }
  }
  return true;
}

}  // namespace

// The span form: the signal around every pixel read together; the dot crawl's
// sines, and the chroma turn, the tube power faults, the scanline profile and
// the edge relief in lanes; the phase
// noise's angle and rotation taken once while a row's pixels share their
// inputs; the rest pixel by pixel.
void StageEncodingScanlineSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  EncodingSpanSamples samples;
  const bool read = ReadEncodingSpanSamples(ctx, s, n, DotCrawlReadsSides(ctx, {}), samples);
  if (read) {
    EncodeDecodeColourOverSpan<Kernel8>(ctx, s, n, {}, samples.right, samples.left);
  } else {
    EncodeDecodeColourOverSpan<Kernel8>(ctx, s, n, {});
  }
  LineSpanMemo<2, EncodingPhaseTurn> turn;
  EncodingColourSpan colour;
  for (int32_t i = 0; i < n; ++i) {
    const int32_t py = s[i].py;
    const float tb = s[i].tBase;
    const EncodingPhaseTurn& a = turn.Get({InputBits(py), InputBits(tb)}, [&] {
      const float angle = ChromaPhaseNoiseAngle<Kernel8>(ctx, py, tb);
      EncodingPhaseTurn turned{angle, 1.0f, 0.0f};
      ChromaTurn(angle, turned.c, turned.s);
      return turned;
    });
    s[i].phaseNoiseAngle = a.angle;
    colour.ca[i] = a.c;
    colour.sa[i] = a.s;
    colour.row[i] = ScanlineRow(ctx, s[i]);
  }
  TakeSpanColours(s, n, colour.r, colour.g, colour.b);
  if (!read) {
    // Without a batch the crosses are read (and kept) pixel by pixel.
    for (int32_t i = 0; i < n; ++i) samples.cross[i] = PixelSourceCross<Kernel8>(ctx, s[i], s[i].fx, s[i].fy);
  }
  for (int32_t i = 0; i < n; ++i) {
    s[i].scanEdgeGrad = SourceCrossGradient(samples.cross[i]);
    colour.grad[i] = s[i].scanEdgeGrad;
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i)
    colour.ca[i] = colour.sa[i] = colour.row[i] = colour.grad[i] = 0.0f;
  const ScanlineProfileConsts profile = PrepareScanlineProfile(ctx);
  EncodingColourStepsOver(PrepareTubePowerEffects(ctx), ScanlineRows(ctx), ScanlinesOn(ctx) ? &profile : nullptr,
                          colour, size_t(n));
  PutSpanColours(s, n, colour.r, colour.g, colour.b);
  for (int32_t i = 0; i < n; ++i) s[i].lineGain = colour.lineGain[i];
}

}  // namespace kova
