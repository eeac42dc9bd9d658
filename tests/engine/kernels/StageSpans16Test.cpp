// The 16-bit kernel's span forms where their per-pixel gates and shared draws
// change within a span: whole frames (the tube's rim and middle, every span of
// a row, the last one partial) rendered with the stages' span forms give the
// bytes of their one-pixel forms, on each connection (the comb and the second
// encoding), with halation, a strong vignette (the ring's edge inside spans),
// bright stored values above full scale (the lane reads' cap and the highlight
// smear's gate), the wiring and glitch events at several times, the sync tear
// and line jitter, and the signal loss with its blue screen.
#include <gtest/gtest.h>

#include <cstdint>

#include "SpanFrameCases.h"
#include "engine/kernels/RenderPixel16.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace stage_spans16_test {
namespace {

using kova_test::ExpectSpanFramesGiveTheOnePixelBytes;
using kova_test::SpanFrameCase;

// 61 = 3 x 16 + 13: three full spans and a partial one in every row.
constexpr int32_t kSpans16W = 61, kSpans16H = 37;

// Fine gratings, a ramp and a band of stored values up to 1.9 times full scale
// (above 32768), so the taps around a pixel differ and some pixels are bright.
void Spans16Picture(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 2) % 2);
  rgb[1] = float(((x + 2 * y) / 3) % 2) * 0.7f;
  rgb[2] = float(x % 9) / 8.0f;
  if (x % 13 < 4) rgb[0] = rgb[1] = rgb[2] = 1.3f + 0.2f * float(x % 4);
}

TEST(StageSpans16, SpanFormsGiveTheOnePixelBytesWhereGatesAndDrawsChangeWithinASpan) {
  const SpanFrameCase cases[] = {
      {"RF, bleed, dot crawl", {{kParamConnectionType, 1}, {kParamColorBleed, 80}, {kParamDotCrawlStrength, 60}}},
      {"composite, halation, beam gain",
       {{kParamConnectionType, 2}, {kParamHalation, 70}, {kParamBeamSpreadGain, 2.5}, {kParamBloom, 80}}},
      {"S-Video, strong vignette", {{kParamConnectionType, 3}, {kParamVignette, 100}, {kParamCRTCurvature, 80}}},
      {"RGB, vignette, beam gain", {{kParamConnectionType, 4}, {kParamVignette, 60}, {kParamBeamSpreadGain, 3}}},
      {"wiring and glitches",
       {{kParamBadWireStrength, 80}, {kParamWireNoise, 60}, {kParamWireLooseContact, 70}, {kParamGlitchIntensity, 100}}},
      {"sync tear and line jitter",
       {{kParamSyncTearStrength, 60}, {kParamSyncTearDensity, 40}, {kParamScanlineJitterAmount, 3},
        {kParamScanlineJitterFrequency, 4}, {kParamSignalNoise, 60}}},
      {"signal loss under the blue screen",
       {{kParamSignalLoss, 90}, {kParamBlueScreenOnSignalLoss, 1}, {kParamConnectionType, 2}}},
  };
  ExpectSpanFramesGiveTheOnePixelBytes<PF_Pixel16>(cases, {0.37, 1.37, 4.2}, 16, kSpans16W, kSpans16H, Spans16Picture,
                                                   RenderSpan16);
}

}  // namespace
}  // namespace stage_spans16_test
}  // namespace kova
