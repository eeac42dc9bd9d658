// The 8-bit kernel's line gain group in lanes, a lane per pixel of a span: the
// formulas of LineGainForm-inl.h on the widest vector unit the processor has
// (chosen at run time), the hashes in whole-number lanes, the sines and the
// power from the lane form of the budgeted maths. The span form
// (engine/kernels/StageLineGainSpan8.cpp) lays the fields out in
// LineGainSpanFields, runs the steps with settings of their own pixel by pixel
// between these, and gets every pixel exactly as StageLineGain leaves it.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// The fields of a span's pixels (at most a span's width) in arrays of a whole number of
// vectors; the lanes past the span repeat its last pixel.
inline constexpr int32_t kLineGainLaneArray = kPixelSpanWidth;
struct LineGainSpanFields {
  alignas(64) float R[kLineGainLaneArray], G[kLineGainLaneArray], B[kLineGainLaneArray];
  alignas(64) float lineGain[kLineGainLaneArray], ws[kLineGainLaneArray];
  alignas(64) float tubeY[kLineGainLaneArray], tBase[kLineGainLaneArray];
  alignas(64) float fx[kLineGainLaneArray], fy[kLineGainLaneArray], tubeX[kLineGainLaneArray], t[kLineGainLaneArray];
  alignas(64) float time[kLineGainLaneArray];  // the ripple's time (tBase in the 8-bit kernel, t in the 16-bit one)
  alignas(64) float vertical[kLineGainLaneArray];  // the vertical blanking's factor (with vBlankLines > 0)
  alignas(64) float wNoise[kLineGainLaneArray];    // the pixel's wire noise (for the second wire noise)
  alignas(64) int32_t px[kLineGainLaneArray], py[kLineGainLaneArray], pf[kLineGainLaneArray];
};

// copy(i, pixel) for each lane i of the fields: pixel i of s[0 .. n - 1], the
// lanes past the span taking its last pixel.
template <typename Copy>
inline void ForLineLanes(const PixelState* s, int32_t n, Copy copy) {
  for (int32_t i = 0; i < kLineGainLaneArray; ++i) copy(i, s[i < n ? i : n - 1]);
}

// The colour and lineGain of state p to lane i of the fields.
inline void LoadLineColourAt(const PixelState& p, int32_t i, LineGainSpanFields& f) {
  f.R[i] = p.R;
  f.G[i] = p.G;
  f.B[i] = p.B;
  f.lineGain[i] = p.lineGain;
}

// The colour and lineGain of s[0 .. n - 1] to the fields (the lanes past the
// span repeating its last pixel), and back to the states.
void LoadLineColour(const PixelState* s, int32_t n, LineGainSpanFields& f);
void StoreLineColour(const LineGainSpanFields& f, PixelState* s, int32_t n);

// The luma and chroma noise, the picture-level sag and the blanking on the
// first n pixels' fields.
void LineNoiseSagBlankingLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
// The picture-level sag alone on lineGain.
void PictureLevelSagLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
// The ripple and lineGain applied to the colour.
void RippleAndLineGainLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
// The IF bars (with ifBarStrength > 0.0001) and the RF bar (with RF on and
// rfStrength / 100 > 0.0001) on lineGain at each pixel's t.
void IfBarsLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
void RfBarLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
// The second wire noise (on the pixels whose wNoise is above 0.001).
void SecondWireNoiseLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
// The retrace leak (with retraceLeakRate / 100 above 0.0001).
void RetraceLeakLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);
// The highlight knee.
void HighlightKneeLanes(const KOVARenderContext& ctx, LineGainSpanFields& f, int32_t n);

}  // namespace kova
