// The 8-bit, 16-bit and float bilinear source reads over many positions at
// once, a lane per position. The lanes run on the widest vector unit the
// processor has (chosen at run time among the targets built in: the portable
// 128-bit form, SSSE3, SSE4, AVX2 and wider). No gathers: where a vector's
// positions lie along one row within as many pixels as it has lanes (as a
// stage's taps for neighbouring pixels mostly do), the 8-bit pixels come as a
// window of the row and the row below with four plain loads, each lane
// picking its own; else each position's two neighbouring pixels on its upper
// and lower row come with plain loads and are regrouped into lanes (a chunk of
// vectors' pixels, windows and pairs alike, fetched before any is blended, so
// that their loads and address work overlap the blends). Then the lanes blend. Every target gives, for every
// position, exactly the values the one-position read SampleViewUnits of the
// depth gives: the same operations in the same order on each lane, truncated
// (16-bit: into 0..32768) and scaled alike (float: as blended). Positions that
// are not strictly inside the image (edges, the last column, mirrors, NaN) and
// views the lanes cannot address take the one-position read itself (the other
// lanes of their vector still blend in lanes).
#pragma once
#include <cstddef>

#include "engine/base/SamplerView.h"
#include "engine/base/Samplers.h"

namespace kova {

// SampleViewUnitsAt at depth D, with a null a the alpha set aside rather than
// stored (the one-position form behind the reads below).
template <typename D>
inline void SampleViewUnitsOrColoursAt(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a,
                                       float* r, float* g, float* b) {
  if (a) {
    SampleViewUnitsAt<D>(view, xs, ys, n, a, r, g, b);
    return;
  }
  constexpr size_t kRun = 64;
  float spareAlpha[kRun];
  for (size_t i = 0; i < n; i += kRun) {
    const size_t m = n - i < kRun ? n - i : kRun;
    SampleViewUnitsAt<D>(view, xs + i, ys + i, m, spareAlpha, r + i, g + i, b + i);
  }
}

// The channels (alpha, red, green, blue on 0..1) of the 8-bit reads at
// (xs[i], ys[i]) for i in 0..n-1, into a[i], r[i], g[i], b[i], a vector of
// positions at a time: the values SampleViewUnitsAt<Depth8> (the one-position
// reference) gives. With a null, the alpha is neither blended nor stored (the
// same for every depth).
void SampleUnits8Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                       float* g, float* b);

// The 16-bit reads (view prepared at 16 bits), as SampleViewUnitsAt<Depth16>.
void SampleUnits16Lanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                        float* g, float* b);

// The float reads (view prepared at float), as SampleViewUnitsAt<DepthFloat>.
void SampleUnitsFloatLanes(const SamplerView& view, const float* xs, const float* ys, size_t n, float* a, float* r,
                           float* g, float* b);

}  // namespace kova
