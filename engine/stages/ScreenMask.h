// The screen mask: cuts the picture to a rectangle with rounded corners (a
// super-ellipse) or to an ellipse, with a soft edge, in screen coordinates.
// Its coverage multiplies the colour at the end of the pipeline, and in
// Transparent Outside mode it also becomes the output alpha. Written once: the
// 8-bit and 16-bit kernels run ApplyScreenMask at their own alpha scale; the
// float kernel takes ScreenMaskCover as its alpha unrounded.
#pragma once
#include <cmath>
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The mask's shape as the context sets it.
struct ScreenMaskShape {
  float scale;     // s: clamp(screenMaskScale / 100, 0.1, 1.5)
  float edge;      // e: the soft edge's width, 0.06..0.30 of the normalised radius
  bool circle;     // shape 2; every other shape is the rectangle
};

ScreenMaskShape ScreenMaskShapeOf(const KOVARenderContext& ctx);

// cover(a, b) = 1 - S((rho(a, b) - 1) / e) at screen coordinates a, b (the
// rectangle's rho is SuperEllipseRadius, with the budgeted maths' powers).
float ScreenMaskCoverAt(const ScreenMaskShape& m, float a, float b);

// The same in pieces, for a span form that takes the rectangle's powers in
// lanes: the bases |a|/s and |b|/s of its fourth powers (as
// SuperEllipseRadius has them), and the coverage from the radius rho.
inline void ScreenMaskBases(const ScreenMaskShape& m, float a, float b, float& ua, float& ub) {
  ua = std::fabs(a) / m.scale;
  ub = std::fabs(b) / m.scale;
}
float ScreenMaskCoverOfRadius(const ScreenMaskShape& m, float rho);

// The HQ option's five taps around (nx, ny), in the order their coverages are
// summed: centre, right, left, down, up; one pixel apart, their offsets
// (nx + ox, ny + oy: x − d as x + (−d), the same float; the centre's + 0 turns
// only a −0 into +0, which the mask takes the same).
inline constexpr int32_t kScreenMaskTaps = 5;
void ScreenMaskTapOffsets(const KOVARenderContext& ctx, float ox[kScreenMaskTaps], float oy[kScreenMaskTaps]);
void ScreenMaskTapPlaces(const KOVARenderContext& ctx, float nx, float ny, float a[kScreenMaskTaps],
                         float b[kScreenMaskTaps]);
// The HQ coverage from the five taps' coverages: their mean, summed in order.
inline float ScreenMaskMeanCover(const float c[kScreenMaskTaps]) {
  return 0.2f * (c[0] + c[1] + c[2] + c[3] + c[4]);
}

// The coverage at screen position (nx, ny): one tap, or with the HQ option the
// mean of five taps one pixel apart, summed centre, right, left, down, up. (The
// float kernel's order right, centre, left, down, up gives the same sum: only
// the first two swap, and one addition does not depend on its order.)
float ScreenMaskCover(const KOVARenderContext& ctx, const ScreenMaskShape& m, float nx, float ny);

// int(cover × full + 0.5), at most full: the coverage at the caller's alpha scale.
int32_t ScreenMaskAlpha(float cover, int32_t fullAlpha);

// screenMaskCover = 1 and maskAlpha = fullAlpha; with the mask on, the coverage
// at (nx, ny), and in Transparent Outside mode (1) that coverage as maskAlpha.
void ApplyScreenMask(const KOVARenderContext& ctx, PixelState& s, int32_t fullAlpha);

}  // namespace kova
