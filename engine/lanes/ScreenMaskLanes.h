// The screen mask's taps over the pixels of a span, a lane per pixel: each
// tap's bases |nx + ox| / scale and |ny + oy| / scale (ScreenMaskBases on the
// tap's place) and their plain product u·u·u·u + v·v·v·v, on the widest vector
// unit the processor has (chosen at run time), the same bits as one at a time;
// then which pixels those products already decide.
#pragma once
#include <cstddef>

namespace kova {

// For i < n (n at most kPixelSpanWidth): u[i], v[i] and q[i] of the tap at
// (nx[i] + ox, ny[i] + oy). nx and ny hold whole vectors past n (the lanes
// past n are written too, from whatever they hold).
void ScreenMaskTapLanes(const float* nx, const float* ny, size_t n, float ox, float oy, float scale, float* u,
                        float* v, float* q);

// For i < n: whether every one of the taps' plain products q[t][i] (t <
// taps, rows kPixelSpanWidth apart) decides its coverage, below inner (1) or
// finite above outer (0), as sure[i] (1 or 0), and the pixel's coverage from
// them (with five taps their mean as ScreenMaskMeanCover sums it) as cover[i].
void ScreenMaskSureLanes(const float* q, int taps, size_t n, float inner, float outer, float* sure, float* cover);

}  // namespace kova
