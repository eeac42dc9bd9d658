// The span forms of the 8-bit beam-spot and signal-path groups where their
// per-pixel gates change within a span: whole frames (rows through the middle
// of the tube as well as its rim, every span of a row, the last one partial)
// rendered with the stages' span forms give the bytes of their one-pixel forms.
// Across each middle row the beam goes from defocused at the rim to focused in
// the centre (a little dynamic focus, little enough that its drift keeps the
// centre focused) and the curvature fringe from on to off, so one span holds
// pixels on both sides of each gate.
#include <gtest/gtest.h>

#include <cstdint>

#include "SpanFrameCases.h"
#include "engine/kernels/RenderPixel8.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace {

using kova_test::ExpectSpanFramesGiveTheOnePixelBytes;
using kova_test::SpanFrameCase;

// 61 = 3 x 16 + 13: three full spans and a partial one in every row.
constexpr int32_t kBeamSignalW = 61, kBeamSignalH = 45;

// Fine gratings and a ramp, so the taps around a pixel differ.
void BeamSignalPicture(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 2) % 2);
  rgb[1] = float(((x + 2 * y) / 3) % 2) * 0.7f;
  rgb[2] = float(x % 9) / 8.0f;
}

TEST(BeamSignalSpans, SpanFormsGiveTheOnePixelBytesWhereTheGatesChangeWithinASpan) {
  const SpanFrameCase cases[] = {
      {"RGB, defocused rim, astigmatism below 0",
       {{kParamConnectionType, 4}, {kParamDynamicFocus, 2}, {kParamAstigmatism, -30}}},
      {"S-Video, defocused rim, astigmatism above 0",
       {{kParamConnectionType, 3}, {kParamDynamicFocus, 2.5}, {kParamAstigmatism, 40}}},
      {"composite, strong curvature, edge brightness",
       {{kParamConnectionType, 2}, {kParamCRTCurvature, 90}, {kParamEdgeBrightness, 30}}},
      {"RF, curvature, edge brightness, dynamic focus",
       {{kParamConnectionType, 1}, {kParamCRTCurvature, 60}, {kParamEdgeBrightness, 10}, {kParamDynamicFocus, 20}}},
  };
  ExpectSpanFramesGiveTheOnePixelBytes<PF_Pixel8>(cases, {1.37}, 8, kBeamSignalW, kBeamSignalH, BeamSignalPicture,
                                                  RenderSpan8);
}

}  // namespace
}  // namespace kova
