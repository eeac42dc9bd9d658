// 8-bit kernel, group 10: colour encoding with dot crawl and RF chroma noise,
// chroma phase noise, tube power effects, scanline profile, and the scanlines'
// edge relief right after the profile.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/stages/ColourEncoding.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/LineSpanMemo.h"
#include "engine/kernels/SpanKeptReads.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/CrossKeepLanes.h"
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

constexpr size_t kEncodingSpanW = size_t(kPixelSpanWidth);

// What the group takes from the signal around each pixel of a span: the Rec.
// 601 lumas one pixel to the right and left (the dot crawl's edge factor) and
// the cross's source gradient.
struct EncodingSpanSides {
  alignas(64) float rightY[kEncodingSpanW], leftY[kEncodingSpanW], grad[kEncodingSpanW];
};

// The cross of every pixel in four blocks of the span's width (left, right,
// above, below: SampleCross's order), the places past the span its last
// pixel's, so that whole vectors of them are read. Read without alpha: no
// step takes a kept cross's alpha (its samples' colours alone feed the
// gradients, the bleed, the skirt and the neighbour filters), so it is kept
// as 0, as the span taps' reads have it.
struct EncodingCrossBlocks {
  static constexpr size_t kReads = 4 * kEncodingSpanW;
  alignas(64) float xs[kReads], ys[kReads], r[kReads], g[kReads], b[kReads];
};

// Reads every pixel's cross in blocks, keeps it and takes the sides from it,
// where each pixel takes a fresh cross outside the blue screen (the 8-bit
// kernel's first cross of a pixel); false (nothing read) otherwise.
bool ReadEncodingCrossBlocks(const SamplerView& view, PixelState* s, int32_t n, EncodingSpanSides& out) {
  constexpr size_t W = kEncodingSpanW;
  alignas(64) float fx[W], fy[W];
  for (int32_t i = 0; i < n; ++i) {
    const PixelState& p = s[i];
    if (p.blueWeight > 0.0f || CrossKeptAt(p, p.fx, p.fy)) return false;
    fx[i] = p.fx;
    fy[i] = p.fy;
  }
  for (size_t i = size_t(n); i < W; ++i) {
    fx[i] = fx[n - 1];
    fy[i] = fy[n - 1];
  }
  EncodingCrossBlocks c;
  // The left and right samples are the signal path's ringing taps one pixel
  // either side (fx + (−1) is fx − 1 to the bit) where it kept them for these
  // places through this view: taken from there, only above and below read.
  const SpanKeptReads* kept = CurrentSpanKeptReads();
  const bool sidesKept = kept && kept->RingingKeptFor(s, n, &view, fx, fy);
  if (sidesKept) {
    static_assert(SpanKeptReads::kRight1 == SpanKeptReads::kLeft1 + 1, "the left and right taps lie together");
    std::memcpy(c.r, kept->Reds(SpanKeptReads::kLeft1), 2 * W * sizeof(float));
    std::memcpy(c.g, kept->Greens(SpanKeptReads::kLeft1), 2 * W * sizeof(float));
    std::memcpy(c.b, kept->Blues(SpanKeptReads::kLeft1), 2 * W * sizeof(float));
  }
  for (size_t i = 0; i < W; ++i) {
    const float x = fx[i], y = fy[i];
    c.xs[i] = x - 1.0f, c.ys[i] = y;
    c.xs[W + i] = x + 1.0f, c.ys[W + i] = y;
    c.xs[2 * W + i] = x, c.ys[2 * W + i] = y - 1.0f;
    c.xs[3 * W + i] = x, c.ys[3 * W + i] = y + 1.0f;
  }
  const size_t from = sidesKept ? 2 * W : 0;
  ReadViewUnits8(view, c.xs + from, c.ys + from, EncodingCrossBlocks::kReads - from, nullptr, c.r + from, c.g + from,
                 c.b + from);
  KeepCrossBlocksOver(c.r, c.g, c.b, s, n);
  EncodingSidesOver(c.r, c.g, c.b, out.rightY, out.leftY, out.grad);
  return true;
}

// The signal around each pixel read together, a pixel's reads in turn: the
// cross at (fx, fy) of the pixels that keep none yet (taken now and kept), and
// with sides the dot crawl's samples one pixel to the right and left (the
// cross's left and right; a pixel that already keeps a cross reads those two
// afresh).
void ReadEncodingSpanSamples(const SamplerView& view, PixelState* s, int32_t n, bool sides, EncodingSpanSides& out) {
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
  reads.ReadAll(view);
  for (int32_t i = 0; i < n; ++i) {
    const size_t k = first[i];
    if (fresh[i]) {
      KeepCross(s[i],
                SourceCross{reads.Signal(s[i], k), reads.Signal(s[i], k + 1), reads.Signal(s[i], k + 2),
                            reads.Signal(s[i], k + 3)},
                s[i].fx, s[i].fy);
    }
    const SourceCross cross = KeptCross(s[i]);
    out.grad[i] = SourceCrossGradient(cross);
    WorkPixel left = cross.l, right = cross.r;
    if (!fresh[i] && sides) {
      left = reads.Signal(s[i], k);
      right = reads.Signal(s[i], k + 1);
    }
    out.rightY[i] = L601(right.r, right.g, right.b);
    out.leftY[i] = L601(left.r, left.g, left.b);
  }
}

}  // namespace

// The span form: the signal around every pixel read together; the dot crawl's
// sines; the encoding (but SECAM's, taken pixel by pixel first), the chroma
// turn, the tube power faults, the scanline profile and the edge relief in one
// pass of lanes; the phase noise's angle and rotation taken once while a row's
// pixels share their inputs; the rest pixel by pixel.
void StageEncodingScanlineSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  EncodingSpanSides sides;
  const SamplerView* view = SpanSourceView8(ctx, s, n);
  if (view && !ReadEncodingCrossBlocks(*view, s, n, sides))
    ReadEncodingSpanSamples(*view, s, n, DotCrawlReadsSides(ctx, {}), sides);
  EncodingColourSpan colour;
  const EncodeDecodeTerms encode = PrepareEncodeDecode(ctx, {});
  // The encoding in the lanes' pass: on every connection but RGB, in every mode but SECAM.
  const bool encodeInLanes = encode.conn != 4 && encode.refreshRate != 3;
  if (encodeInLanes) {
    EncodeDecodeInputsOverSpan<Kernel8>(ctx, s, n, encode, view ? sides.rightY : nullptr,
                                        view ? sides.leftY : nullptr, colour.enc);
  } else if (view) {
    EncodeDecodeColourOverSpan<Kernel8>(ctx, s, n, {}, sides.rightY, sides.leftY);
  } else {
    EncodeDecodeColourOverSpan<Kernel8>(ctx, s, n, {});
  }
  // One pass over the states before the lanes (the turn, the row, the
  // colour and the gradient) and one after them.
  LineSpanMemo<2, EncodingPhaseTurn> turn;
  const bool maskRows = ScanlineRowIsMaskRow(ctx);
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    const int32_t py = p.py;
    const float tb = p.tBase;
    const EncodingPhaseTurn& a = turn.Get({InputBits(py), InputBits(tb)}, [&] {
      const float angle = ChromaPhaseNoiseAngle<Kernel8>(ctx, py, tb);
      EncodingPhaseTurn turned{angle, 1.0f, 0.0f};
      ChromaTurn(angle, turned.c, turned.s);
      return turned;
    });
    p.phaseNoiseAngle = a.angle;
    colour.ca[i] = a.c;
    colour.sa[i] = a.s;
    colour.row[i] = maskRows ? p.maskY : p.fy;
    colour.enc.r[i] = p.R;
    colour.enc.g[i] = p.G;
    colour.enc.b[i] = p.B;
    // Without a batch the crosses are read (and kept) pixel by pixel.
    colour.grad[i] = view ? sides.grad[i] : SourceCrossGradient(PixelSourceCross<Kernel8>(ctx, p, p.fx, p.fy));
  }
  for (int32_t i = n; i < kPixelSpanWidth; ++i)
    colour.ca[i] = colour.sa[i] = colour.row[i] = colour.grad[i] = colour.enc.r[i] = colour.enc.g[i] =
        colour.enc.b[i] = 0.0f;
  const ScanlineProfileConsts profile = PrepareScanlineProfile(ctx);
  EncodingColourStepsOver(encodeInLanes ? &encode : nullptr, PrepareTubePowerEffects(ctx), ScanlineRows(ctx),
                          ScanlinesOn(ctx) ? &profile : nullptr, colour, size_t(n));
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    p.R = colour.enc.r[i];
    p.G = colour.enc.g[i];
    p.B = colour.enc.b[i];
    p.lineGain = colour.lineGain[i];
    p.scanEdgeGrad = colour.grad[i];
  }
}

}  // namespace kova
