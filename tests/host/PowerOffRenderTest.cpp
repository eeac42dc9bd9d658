// The end of the 8-bit pipeline through kova-host: a transparent source in the
// effect host keeps alpha 0 while the power-off afterglow still tints its
// zeroed colour.
#include <gtest/gtest.h>

#include "HostTestSupport.h"
#include "host/Png.h"
#include "host/RgbaImage.h"

namespace kova::host {
namespace {

// Effect host, fully transparent source, background Transparent, glitch 0,
// power off at progress 0: the alpha decision gives alpha 0 and black, then the
// power cycle adds its afterglow k·0 + (0.02, 0.018, 0.014) on every pixel
// (the line keeps only the zeroed colour), which packs to int(0.02·255) = 5, int(4.59) = 4, int(3.57) = 3.
TEST(PowerOffRender, TransparentSourcePacksToTheAfterglowWithAlphaZero) {
  test::TempDir dir;
  const std::string in = dir.File("clear.png"), out = dir.File("out.png");
  WritePng(in, RgbaImage(48, 27, 8));  // every sample 0: transparent black
  const test::ExeResult r = test::RunHostExe({"render", "--in", in, "--out", out, "--host", "ae",
                                              "--set", "101=1",     // Background Mode: Transparent
                                              "--set", "137=0",     // Glitch Intensity (Master)
                                              "--set", "219=3",     // Power Mode: Power Off
                                              "--set", "220=0"});   // Power Progress (%)
  ASSERT_EQ(r.status, 0) << r.err;
  const RgbaImage img = ReadPng(out);
  ASSERT_EQ(img.width, 48);
  ASSERT_EQ(img.height, 27);
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint16_t* p = img.pixel(x, y);
      ASSERT_EQ(p[3], 0) << x << "," << y;
      ASSERT_EQ(p[0], 5) << x << "," << y;
      ASSERT_EQ(p[1], 4) << x << "," << y;
      ASSERT_EQ(p[2], 3) << x << "," << y;
    }
}

}  // namespace
}  // namespace kova::host
