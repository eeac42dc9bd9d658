// The start of every CPU pixel kernel's pixel: the position at full resolution,
// the screen coordinates, the spot gain and the times the stages share. Written
// once; each kernel adds what is its own (the 8-bit kernel's screen-space mask
// position, for one).
#pragma once
#include <cstdint>

#include "engine/base/FieldRate.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The seconds t, the posterised tBase and PF, fieldRate and fieldIndex of a
// context, worked out from its time fields (the one home of this computation).
FrameTimes FrameTimesOf(const KOVARenderContext& ctx);

// Works out the frame's times once and keeps them in the context; the builder
// calls it last, and anyone who changes a time field afterwards calls it again.
void PrepareFrameTimes(KOVARenderContext& ctx);

// The frame's times: the prepared ones when they match the context's time
// fields, else worked out here (a hand-made context need not prepare them).
void SetPixelTimes(const KOVARenderContext& ctx, PixelState& s);

// Fills the state for a new pixel: d = max(1, downsampleFactor); px, py = x·d,
// y·d plus the output origin (32-bit wrap); nx, ny across the picture; spotGain
// from beamGain clamped to 0..3; the times; maskAlpha at the output's full
// scale; and the neutral starting values of the fields a later stage may read
// before any stage writes them (the colour, the centre sample and the centre
// alpha 0, lineGain and screenMaskCover 1, the flicker and RF-pattern amounts
// and edgeGrad 0). The state is not zero-filled: every other field is written
// by its stage before it is read.
void BeginPixel(const KOVARenderContext& ctx, int32_t x, int32_t y, int32_t fullAlpha, PixelState& s);

// BeginPixel with the reduction factor d given (at least 1) instead of taken
// from downsampleFactor: the float kernel always works at full resolution (d 1).
void BeginPixelReducedBy(const KOVARenderContext& ctx, int32_t x, int32_t y, int32_t d, int32_t fullAlpha,
                         PixelState& s);

// The column part of a pixel's start for the pixels of one row: px and nx as
// BeginPixelReducedBy sets them for column x with the reduction d, the
// context's values taken once. Every other field BeginPixelReducedBy fills
// depends on the row alone, so a span of a row starts one pixel and moves
// copies of its start to their columns.
struct PixelColumns {
  int32_t d, originX;
  float hw;  // half the width
  PixelColumns(const KOVARenderContext& ctx, int32_t reduction)
      : d(reduction), originX(ctx.outputOriginX), hw(float(ctx.width) / 2.0f) {}
  void MoveTo(int32_t x, PixelState& s) const {
    s.px = int32_t(uint32_t(x) * uint32_t(d) + uint32_t(originX));  // 32-bit wrap
    s.nx = (float(s.px) - hw) / hw;
  }
};

// The 8-bit kernel's mask position: the output origin plus (x, y), not scaled by
// d, or the screen-space mapping when that is enabled.
void SetScreenSpaceMaskPosition(const KOVARenderContext& ctx, int32_t x, int32_t y, PixelState& s);

// The mask positions of columns x0 .. x0 + n - 1 of row y (states s[0 .. n - 1]),
// each as SetScreenSpaceMaskPosition sets it, the row's values worked out once.
void SetScreenSpaceMaskPositions(const KOVARenderContext& ctx, int32_t x0, int32_t y, PixelState* s, int32_t n);

}  // namespace kova
