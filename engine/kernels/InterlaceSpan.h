// The interlace over the pixels of a span: the field once, and the rows that
// combing and bob read again listed for every pixel and read together through
// the span's source view (the same view the one-pixel read resolves while the
// span renders), else pixel by pixel. Every pixel ends as ApplyInterlace,
// called with the pixel's own position, row and line step, leaves it.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/kernels/SpanTapReads.h"
#include "engine/stages/Interlace.h"
#include "engine/stages/NeighbourSamples.h"

namespace kova {

// Where the interlace of a span's pixel p reads and writes its colour.
struct InterlaceColour {
  float *r, *g, *b;
};

// Rows ys[0 .. count − 1] of pixel s at its place's column as its signal reads
// them, into reads (alpha 0, as the span's tap reads give it), where each row
// is one line above or below its place (fy − 1 or fy + 1, bit for bit) and the
// pixel keeps its cross taken at that place (its signal there as it reads now:
// the blue screen drops a kept cross); false otherwise.
inline bool InterlaceRowsKept(const PixelState& s, const float* ys, int32_t count, WorkPixel* reads) {
  if (!CrossKeptAt(s, s.fx, s.fy)) return false;
  const uint32_t above = std::bit_cast<uint32_t>(s.fy - 1.0f), below = std::bit_cast<uint32_t>(s.fy + 1.0f);
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t y = std::bit_cast<uint32_t>(ys[k]);
    if (y == above) reads[k] = s.crossU;
    else if (y == below) reads[k] = s.crossD;
    else return false;
    reads[k].a = 0.0f;
  }
  return true;
}

// The interlace of every pixel with its colour at colourOf(p) (an
// InterlaceColour), the rest of the pixel from its state.
template <typename K, typename ColourOf>
inline void InterlaceOverSpanOn(const KOVARenderContext& ctx, const PixelState* s, int32_t n, ColourOf colourOf) {
  using D = typename K::Depth;
  if (ctx.interlaceMode <= 0 || n <= 0) return;
  if (!SpanSourceView<D>(ctx, s, n)) {
    for (int32_t p = 0; p < n; ++p) {
      const InterlaceColour c = colourOf(p);
      ApplyInterlace<D>(ctx, ctx.srcWorld, ctx.width, ctx.height, s[p].fx, s[p].fy, s[p].py, s[p].d, c.r, c.g, c.b,
                        &s[p]);
    }
    return;
  }
  // A pixel that reads nothing takes its interlace at once; one that reads
  // takes it as its last read arrives (no pixel's colour moves the reads).
  const int32_t field = InterlaceField(ctx);
  InterlaceLine line[kPixelSpanWidth];
  float ys[kPixelSpanWidth][2];
  WorkPixel reads[2];
  int32_t reading[kPixelSpanWidth];
  int32_t m = 0, taps = 0;
  for (int32_t p = 0; p < n; ++p) {
    line[p] = InterlaceLineOf(ctx, field, s[p].py, s[p].d);
    const int32_t count = InterlaceReadRows(line[p], s[p].fy, ys[p]);
    if (count == 0 || InterlaceRowsKept(s[p], ys[p], count, reads)) {
      const InterlaceColour c = colourOf(p);
      InterlaceColourWith(ctx, line[p], reads, c.r, c.g, c.b);
      continue;
    }
    reading[m++] = p;
    taps = count;  // the same for every pixel that reads: the mode decides it
  }
  const auto place = [&](int32_t j, size_t k, float& x, float& y) {
    x = s[reading[j]].fx;
    y = ys[reading[j]][k];
  };
  const auto take = [&](int32_t j, size_t k, const WorkPixel& v) {
    reads[k] = v;
    if (int32_t(k) + 1 < taps) return;
    const InterlaceColour c = colourOf(reading[j]);
    InterlaceColourWith(ctx, line[reading[j]], reads, c.r, c.g, c.b);
  };
  if (taps == 2)
    ReadSpanTaps<K, 2>(ctx, s, n, reading, m, SpanTapKind::kSignal, place, take);
  else if (taps == 1)
    ReadSpanTaps<K, 1>(ctx, s, n, reading, m, SpanTapKind::kSignal, place, take);
}

// The interlace of every pixel on its state.
template <typename K>
inline void InterlaceOverSpan(const KOVARenderContext& ctx, PixelState* s, int32_t n) {
  InterlaceOverSpanOn<K>(ctx, s, n, [s](int32_t p) { return InterlaceColour{&s[p].R, &s[p].G, &s[p].B}; });
}

}  // namespace kova
