// Whole frames of the three CPU kernels through a host session: the blue screen of
// a lost signal shows blue over a red and white picture for every connection type
// (the later stages read the blue field, not the picture), and the bloom
// deflection draws a thin dark line once, at the declared bloom and at full bloom.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/ImageConvert.h"
#include "host/Session.h"

namespace kova::host {
namespace {

// One frame of `picture` at time 0 through a fresh session at `depth`, the
// settings stored as saved state over the declared defaults; channels 0..1.
struct Rendered {
  RgbaImage image;
  float C(int x, int y, int c) const { return float(image.pixel(x, y)[c]) / float(image.full_scale()); }
  float Luma(int x, int y) const { return (C(x, y, 0) + C(x, y, 1) + C(x, y, 2)) / 3.0f; }
};
Rendered Render(const RgbaImage& picture, int depth, const std::vector<std::string>& settings) {
  const uint32_t format = WorldFormatFor(Personality::EffectHost, depth);
  HostWorld input(picture.width, picture.height, format), output(picture.width, picture.height, format);
  ImageToWorld(picture, input);
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 2});
  test::StartWithSavedSettings(session, settings);
  session.SetTime(HostTime::At(0.0));
  EXPECT_EQ(session.RenderFrame(input, output).err, 0);
  EXPECT_EQ(session.Finish(), 0);
  return Rendered{WorldToImage(output, depth == 8 ? 8 : 16)};
}

// An 8-bit picture, opaque, each pixel (v(x, y) as R, G, B).
template <typename F>
RgbaImage Picture(int w, int h, F rgb) {
  RgbaImage p(w, h, 8);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint16_t* px = p.pixel(x, y);
      rgb(x, y, px);
      px[3] = 255;
    }
  return p;
}

// Bad wire strength 100 under a glitch master of 100 (wire severity 1) with the
// blue screen on, over 8-pixel stripes of saturated red and white: whatever the
// connection, the middle of the frame is blue (the mean blue at least 0.25 and
// at least 1.8 times the mean red and the mean green; the snow adds equal parts).
// Before the blue screen replaced the signal, the skirt and comb brought the
// picture back in 8 bits (about (0.46, 0.55, 0.49)) and in 16 bits.
TEST(SignalLossRender, BlueScreenShowsBlueForEveryConnectionAtEveryDepth) {
  const RgbaImage stripes = Picture(160, 90, [](int x, int, uint16_t* px) {
    const bool red = (x / 8) % 2 == 0;
    px[0] = 255, px[1] = red ? 0 : 255, px[2] = red ? 0 : 255;
  });
  for (int depth : {8, 16, 32})
    for (int conn : {1, 2, 3, 4}) {
      const Rendered r = Render(stripes, depth, {"136=1", "137=100", "143=100", "75=" + std::to_string(conn)});
      float sum[3] = {0, 0, 0};
      int n = 0;
      for (int y = 30; y < 60; ++y)
        for (int x = 60; x < 100; ++x, ++n)
          for (int c = 0; c < 3; ++c) sum[c] += r.C(x, y, c);
      const float R = sum[0] / float(n), G = sum[1] / float(n), B = sum[2] / float(n);
      EXPECT_GE(B, 0.25f) << depth << "-bit, connection " << conn;
      EXPECT_GE(B, 1.8f * R) << depth << "-bit, connection " << conn << ": " << R << " " << G << " " << B;
      EXPECT_GE(B, 1.8f * G) << depth << "-bit, connection " << conn << ": " << R << " " << G << " " << B;
    }
}

// The dark minima of a profile: valleys at least 0.1 below its brightest sample,
// told apart when the profile rises by more than 0.03 between them (a line drawn
// twice shows two such valleys, even where they touch).
int DarkMinima(const std::vector<float>& v) {
  float top = 0.0f;
  for (float l : v) top = std::max(top, l);
  int minima = 0;
  bool seekingLow = true;
  float low = 2.0f, high = -1.0f;
  for (float l : v) {
    if (seekingLow) {
      low = std::min(low, l);
      if (l > low + 0.03f) {
        minima += low < top - 0.1f;
        seekingLow = false;
        high = l;
      }
    } else {
      high = std::max(high, l);
      if (l < high - 0.03f) {
        seekingLow = true;
        low = l;
      }
    }
  }
  return minima;
}

// White with a one-pixel black column at x 16 and a black row at y 12, every
// optional stage off but the bloom: the deflection moves the picture as a whole
// by the picture level, so the middle row crosses the column once and the middle
// column crosses the row once (one dark minimum each), at bloom 10 and 100.
// Driven by the brightness under the beam, the white beside the line was pulled
// up to about 10 pixels towards the centre while the line stayed: it showed
// twice. The float kernel's spot is five taps a spot radius apart, which at full
// bloom (radius about 6) shows any thin line three times by design; its
// deflection, the one all three kernels share, is checked at bloom 10.
TEST(BloomRender, ThinDarkLineIsDrawnOncePerCrossing) {
  constexpr int kW = 192, kH = 108;
  const RgbaImage lines = Picture(kW, kH, [](int x, int y, uint16_t* px) {
    const uint16_t v = (x == 16 || y == 12) ? 0 : 255;
    px[0] = px[1] = px[2] = v;
  });
  const struct {
    int depth;
    const char* bloom;
  } cases[] = {{8, "37=10"}, {8, "37=100"}, {16, "37=10"}, {16, "37=100"}, {32, "37=10"}};
  for (const auto& c : cases) {
    std::vector<std::string> settings = test::NeutralSettings();
    settings.push_back(c.bloom);
    const Rendered r = Render(lines, c.depth, settings);
    std::vector<float> row, column;
    for (int x = 4; x < kW / 2; ++x) row.push_back(r.Luma(x, kH / 2));
    for (int y = 4; y < kH / 2; ++y) column.push_back(r.Luma(kW / 2, y));
    EXPECT_EQ(DarkMinima(row), 1) << c.depth << "-bit, " << c.bloom << ": the middle row";
    EXPECT_EQ(DarkMinima(column), 1) << c.depth << "-bit, " << c.bloom << ": the middle column";
  }
}

}  // namespace
}  // namespace kova::host
