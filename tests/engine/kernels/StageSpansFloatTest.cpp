// The float kernel's span forms where their per-line draws and source reads
// change within a frame: whole frames (every span of a row, the last one
// partial) rendered with the stages' span forms give the bytes of their
// one-pixel forms, with the RF band and the interference burst struck on some
// lines (strong noise and RF), halation and the smear's reads, the sync
// disturbances' row draws, and the composite decode and the colour encoding
// (its dot crawl and RF chroma noise) on each composite connection.
#include <gtest/gtest.h>

#include <cstdint>

#include "SpanFrameCases.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "shell/ParamIndex.h"

namespace kova {
namespace stage_spans_float_test {
namespace {

using kova_test::ExpectSpanFramesGiveTheOnePixelBytes;
using kova_test::SpanFrameCase;

// 53 = 3 x 16 + 5: three full spans and a partial one in every row; 41 rows,
// so a line draw of about one in eight strikes a few of them.
constexpr int32_t kSpansFloatW = 53, kSpansFloatH = 41;

// Fine gratings and a ramp, so the smear's and the halation's reads differ
// from the pixel's own.
void SpansFloatPicture(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 2) % 2);
  rgb[1] = float(((x + 3 * y) / 4) % 2) * 0.8f;
  rgb[2] = float(x % 7) / 6.0f;
}

TEST(StageSpansFloat, SpanFormsGiveTheOnePixelBytesWhereLineDrawsAndReadsChange) {
  const SpanFrameCase cases[] = {
      {"RF band and burst, strong noise and RF", {{kParamSignalNoise, 100}, {kParamRFStrength, 100}}},
      {"halation and smear, beam gain", {{kParamHalation, 80}, {kParamBeamSpreadGain, 2.5}, {kParamSignalNoise, 60}}},
      {"sync tear and line jitter",
       {{kParamSyncTearStrength, 60}, {kParamSyncTearDensity, 40}, {kParamScanlineJitterAmount, 3},
        {kParamScanlineJitterFrequency, 4}, {kParamSignalNoise, 60}}},
      {"RF connection, dot crawl",
       {{kParamConnectionType, 1}, {kParamRFStrength, 70}, {kParamHalation, 50}, {kParamDotCrawlStrength, 60}}},
      {"composite, dot crawl", {{kParamConnectionType, 2}, {kParamDotCrawlStrength, 80}, {kParamColorBleed, 60}}},
      {"composite connection", {{kParamConnectionType, 2}, {kParamSignalNoise, 90}}},
  };
  ExpectSpanFramesGiveTheOnePixelBytes<PF_PixelFloat>(cases, {0.37, 1.37, 4.2}, 32, kSpansFloatW, kSpansFloatH,
                                                      SpansFloatPicture, RenderSpanFloat);
}

}  // namespace
}  // namespace stage_spans_float_test
}  // namespace kova
