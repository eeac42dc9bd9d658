// The composite decode over the pixels of a span, for the kernels whose source
// has a prepared view (8-bit and 16-bit): every pixel's centre and its six taps
// off the centre listed and read together, then the decode's arithmetic a pixel
// a lane (DecodeCompositeSpan). Each pixel gets the colour its own decode
// (CompositeColourReading) gives.
#pragma once
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/stages/BeamSpot.h"
#if KOVA_HAVE_HWY
#include "engine/lanes/BlueScreenSpanLanes.h"
#include "engine/lanes/CompositeDecodeLanes.h"
#endif

namespace kova {

// The span forms here are static: each kernel's file gets its own copy, which
// the compiler inlines as it would the file's own functions.

inline constexpr int32_t kCompositeSpanTaps = kCompositeTaps;
inline constexpr int32_t kCompositeSpanCentreTap = kCompositeCentreTap;

// The reads of a span's decode at depth D: the centre of pixel i at i, tap j of
// pixel i at tapRead[j] + i (the centre tap reads nothing: it is the centre).
template <typename D>
using CompositeSpanReads = SpanSourceReads<D, size_t(kPixelSpanWidth) * kCompositeSpanTaps>;
using CompositeTapReads = size_t[kCompositeSpanTaps];

// What a tap at the pixel's own position takes: the centre's plain source
// sample, which the 8-bit kernel hands its decode as c0, or the centre's read
// as the signal carries it (a kernel that hands no c0 reads the tap like any).
enum class CompositeSpanCentre { kSourceSample, kSignal };

// The view a span of depth D decodes through from gathered reads: the prepared
// view every pixel settled on, for a source at least a pixel wide and pixels
// without reduction (their centre sample is the bilinear one); else null.
template <typename D>
inline const SamplerView* CompositeSpanView(const KOVARenderContext& ctx, const PixelState* s, int32_t n) {
  if (ctx.width < 1) return nullptr;
  for (int32_t i = 0; i < n; ++i)
    if (s[i].d > 1) return nullptr;
  return SpanSourceView<D>(ctx, s, n);
}

// Reads the listed positions through view: the n centres with their alpha
// (the one alpha a pixel keeps), the taps off the centre their colour alone.
template <typename D>
inline void ReadCompositeSpanUnits(const SamplerView& view, int32_t n, CompositeSpanReads<D>& reads) {
  reads.ReadSome(view, 0, size_t(n));
  reads.ReadColours(view, size_t(n), reads.Count() - size_t(n));
}

// Tap read i (off the centre: its colour alone was read) as pixel p's signal
// carries it; the alpha, which no decode reads, 0.
template <typename D>
inline WorkPixel CompositeTapSignal(const CompositeSpanReads<D>& reads, const PixelState& p, size_t i) {
  return UnderBlueScreen(p, WorkPixel{0.0f, reads.Reds()[i], reads.Greens()[i], reads.Blues()[i]});
}

// Lists the span's reads at (fx, fy) and its taps (the carrier of each pixel's
// field rate) and reads them through view: the centres at 0 .. n − 1, then
// each tap off the centre for the pixels in order (pixel i's at tapRead[j] + i),
// the taps without their alpha (take them through CompositeTapSignal or the
// colour rows, never Source or Signal).
template <typename D>
inline void ReadCompositeSpan(const KOVARenderContext& ctx, const PixelState* s, int32_t n, const SamplerView& view,
                              CompositeSpanReads<D>& reads, CompositeTapReads& tapRead) {
#if KOVA_HAVE_HWY
  if (CompositeSpanOneCarrier(s, n)) {
    // One carrier for the span: the rows of positions written in lanes (the
    // places past the span repeat its last pixel's position).
    const CompositeCarrier& k = ContextCarrier(ctx, ctx.width, s[0].fieldRate == 50.0f);
    alignas(64) float x[kPixelSpanWidth], y[kPixelSpanWidth];
    CompositeSpanPositions(s, n, x, y);
    reads.AddBlock(size_t(n));
    for (int32_t j = 0; j < kCompositeSpanTaps; ++j)
      if (j != kCompositeSpanCentreTap) tapRead[j] = reads.AddBlock(size_t(n));
    CompositeTapPositions(x, y, size_t(n), k.offset, reads.Xs(), reads.Ys());
    ReadCompositeSpanUnits(view, n, reads);
    return;
  }
#endif
  const CompositeCarrier* k[kPixelSpanWidth];
  for (int32_t i = 0; i < n; ++i) {
    reads.Add(s[i].fx, s[i].fy);
    k[i] = &ContextCarrier(ctx, ctx.width, s[i].fieldRate == 50.0f);
  }
  // Tap by tap: tap j of the span's pixels read one after another.
  for (int32_t j = 0; j < kCompositeSpanTaps; ++j) {
    if (j == kCompositeSpanCentreTap) continue;
    tapRead[j] = reads.Count();
    for (int32_t i = 0; i < n; ++i) reads.Add(s[i].fx + k[i]->offset[j], s[i].fy);
  }
  ReadCompositeSpanUnits(view, n, reads);
}

#if KOVA_HAVE_HWY
// The decode of the span's pixels at (fx, fy) with each pixel's line phase,
// from the reads ReadCompositeSpan made, the arithmetic in lanes: each tap's
// colour as CompositeColourReading fetches it and each pixel's carrier phase,
// then DecodeCompositeSpan; the colours into R, G, B.
// With kSourceSample each pixel's centerSample becomes its centre read. False
// (nothing written) where the pixels do not share one carrier or its centre tap
// is off the centre.
template <typename K>
static bool DecodeCompositeSpanInLanes(const KOVARenderContext& ctx, PixelState* s, int32_t n,
                                const CompositeSpanReads<typename K::Depth>& reads, const CompositeTapReads& tapRead,
                                CompositeSpanCentre centre) {
  if (!CompositeSpanOneCarrier(s, n)) return false;
  const CompositeCarrier k = ContextCarrier(ctx, ctx.width, s[0].fieldRate == 50.0f);
  if (k.offset[kCompositeSpanCentreTap] != 0.0f) return false;
  alignas(64) CompositeSpanTaps taps;
  CompositeSpanTapRows rows;  // the rows not taken from the reads as they lie
  auto ownRow = [&](int32_t j) {
    taps.r[j] = rows.r[j];
    taps.g[j] = rows.g[j];
    taps.b[j] = rows.b[j];
  };
  for (int32_t j = 0; j < kCompositeSpanTaps; ++j) taps.weight[j] = k.weight[j];
  const bool anyBlue = SpanUnderBlueScreen(s, n);
  // A whole span's rows of reads are whole vectors as they lie.
  const bool whole = n == kPixelSpanWidth;
  if (!anyBlue) {
    // No blue screen: every read is as the signal carries it, and each tap's
    // row of reads off the centre (pixel i at tapRead[j] + i) is the tap's
    // row of colours (a tap falling on its pixel's own x read there too, as
    // the centre is).
    if (centre == CompositeSpanCentre::kSourceSample)
      for (int32_t i = 0; i < n; ++i) s[i].centerSample = reads.Source(size_t(i));
    const bool centreOnX = CompositeSpanPhases(s, n, k.omega, k.offset[kCompositeSpanCentreTap], taps.phase);
    for (int32_t j = 0; j < kCompositeSpanTaps; ++j) {
      if (j != kCompositeSpanCentreTap) {
        const size_t at = tapRead[j];
        if (whole) {
          taps.r[j] = reads.Reds() + at;
          taps.g[j] = reads.Greens() + at;
          taps.b[j] = reads.Blues() + at;
          continue;
        }
        // A whole span's width copied (the reads hold it: at most 6n + 16 of
        // them), the lanes past n set below.
        static_assert(size_t(kPixelSpanWidth) * kCompositeSpanTaps >=
                          size_t(kPixelSpanWidth) * (kCompositeSpanTaps - 1) + kPixelSpanWidth,
                      "the reads (CompositeSpanReads) hold a span's width past every row");
        std::memcpy(rows.r[j], reads.Reds() + at, sizeof rows.r[j]);
        std::memcpy(rows.g[j], reads.Greens() + at, sizeof rows.g[j]);
        std::memcpy(rows.b[j], reads.Blues() + at, sizeof rows.b[j]);
        ownRow(j);
        continue;
      }
      // The centre tap: the centre reads where it falls on x, else sampled.
      if (whole && centreOnX) {
        taps.r[j] = reads.Reds();
        taps.g[j] = reads.Greens();
        taps.b[j] = reads.Blues();
        continue;
      }
      for (int32_t i = 0; i < n; ++i) {
        const PixelState& p = s[i];
        const float xs = p.fx + k.offset[j];
        const WorkPixel c = std::bit_cast<uint32_t>(xs) == std::bit_cast<uint32_t>(p.fx)
                                ? reads.Source(size_t(i))
                                : SampleSignal<K>(ctx, p, xs, p.fy);
        rows.r[j][i] = c.r;
        rows.g[j][i] = c.g;
        rows.b[j][i] = c.b;
      }
      ownRow(j);
    }
  }
  for (int32_t j = 0; j < kCompositeSpanTaps && anyBlue; ++j) ownRow(j);
  for (int32_t i = 0; i < n && anyBlue; ++i) {
    PixelState& p = s[i];
    WorkPixel atCentre;
    if (centre == CompositeSpanCentre::kSourceSample) {
      p.centerSample = reads.Source(size_t(i));
      atCentre = p.centerSample;
    } else {
      atCentre = reads.Signal(p, size_t(i));
    }
    const float x = p.fx;
    for (int32_t j = 0; j < kCompositeSpanTaps; ++j) {
      const float xs = x + k.offset[j];
      WorkPixel c;
      if (std::bit_cast<uint32_t>(xs) == std::bit_cast<uint32_t>(x)) c = atCentre;
      else if (j != kCompositeSpanCentreTap) c = CompositeTapSignal(reads, p, tapRead[j] + size_t(i));
      else c = SampleSignal<K>(ctx, p, xs, p.fy);
      rows.r[j][i] = c.r;
      rows.g[j][i] = c.g;
      rows.b[j][i] = c.b;
    }
    taps.phase[i] = CompositePhaseAt(k, x, CompositeLinePhase(p));
  }
  // The centre is the centre tap's sample.
  taps.r0 = taps.r[kCompositeSpanCentreTap];
  taps.g0 = taps.g[kCompositeSpanCentreTap];
  taps.b0 = taps.b[kCompositeSpanCentreTap];
  for (int32_t i = n; i < kPixelSpanWidth; ++i) {  // lanes past the span (own rows only): any finite values
    for (int32_t j = 0; j < kCompositeSpanTaps; ++j) rows.r[j][i] = rows.g[j][i] = rows.b[j][i] = 0.0f;
    taps.phase[i] = 0.0f;
  }
  alignas(64) float r[kPixelSpanWidth], g[kPixelSpanWidth], b[kPixelSpanWidth];
  DecodeCompositeSpan(taps, size_t(n), r, g, b);
  for (int32_t i = 0; i < n; ++i) {
    s[i].R = r[i];
    s[i].G = g[i];
    s[i].B = b[i];
  }
  return true;
}
#endif

// The decode of pixel i of the span at (fx, fy) one pixel at a time from the
// reads (CompositeColourReading), c0 as the kernel hands it.
template <typename K>
static BeamColour DecodeCompositeSpanPixel(const KOVARenderContext& ctx, const PixelState& p, int32_t i,
                                    const CompositeSpanReads<typename K::Depth>& reads,
                                    const CompositeTapReads& tapRead, const WorkPixel* c0) {
  auto read = [&](int32_t j, float sx, float sy) {
    if (j < kCompositeSpanTaps && j != kCompositeSpanCentreTap)
      return CompositeTapSignal(reads, p, tapRead[j] + size_t(i));
    return SampleSignal<K>(ctx, p, sx, sy);
  };
  return CompositeColourReading(ctx, p, p.fx, p.fy, CompositeLinePhase(p), c0, read);
}

// The span's decode from its reads at (fx, fy), for the composite connections
// with a prepared view (CompositeSpanView): the reads made together, the
// arithmetic in lanes where it can run so, else pixel by pixel with c0 the
// centre read as the signal carries it (handC0) or none; then
// atCentre(pixel, i, its centre's plain source sample) for each pixel. False
// (nothing written) without such a view: the pixels then take their one-pixel
// form. Taken in line into each kernel's step, as the step's own loop was.
template <typename K, bool handC0, typename AtCentre>
static inline __attribute__((always_inline)) bool DecodeCompositeSpanFromReads(const KOVARenderContext& ctx,
                                                                               PixelState* s, int32_t n,
                                                                               AtCentre atCentre) {
  const SamplerView* view = ctx.connType > 2 ? nullptr : CompositeSpanView<typename K::Depth>(ctx, s, n);
  if (!view) return false;
  CompositeSpanReads<typename K::Depth> reads;
  CompositeTapReads tapRead;
  ReadCompositeSpan(ctx, s, n, *view, reads, tapRead);
  bool decoded = false;
#if KOVA_HAVE_HWY
  // The centre read as the signal carries it is the centre tap's sample.
  decoded = DecodeCompositeSpanInLanes<K>(ctx, s, n, reads, tapRead, CompositeSpanCentre::kSignal);
#endif
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[i];
    if (!decoded) {
      BeamColour c;
      if constexpr (handC0) {
        const WorkPixel c0 = reads.Signal(p, size_t(i));
        c = DecodeCompositeSpanPixel<K>(ctx, p, i, reads, tapRead, &c0);
      } else {
        c = DecodeCompositeSpanPixel<K>(ctx, p, i, reads, tapRead, nullptr);
      }
      p.R = c.r;
      p.G = c.g;
      p.B = c.b;
    }
    atCentre(p, reads.Source(size_t(i)));
  }
  return true;
}

}  // namespace kova
