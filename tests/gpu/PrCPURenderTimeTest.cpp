// The time the editing host's CPU fallback hands the CPU render: ten-thousandths
// of a second whatever the host's tick rate, so one clip time gives one picture
// at every rate and two clip times give two.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/frame/CPURenderFromGPUParams.h"
#include "gpu/PrCPURenderTime.h"

namespace kova {
namespace {

// kova-host's own tick rate: above 2^32 a second.
constexpr int64_t kHostTickRate = 254016000000;

TEST(PrCPURenderTime, TicksBecomeTenThousandthsOfASecond) {
  const struct {
    int64_t ticks, rate;
    float timeValue;
  } cases[] = {
      {150000, 30000, 50000.0f},             // 5 s
      {5 * kHostTickRate, kHostTickRate, 50000.0f},
      {10000, 30000, 3333.0f},               // 1/3 s: 3333.33 rounds down
      {20000, 30000, 6667.0f},               // 2/3 s: 6666.67 rounds up
      {-15000, 30000, -5000.0f},
      {123456, 0, 0.0f},                     // no tick rate
      {123456, -5, 0.0f},
      {int64_t(1) << 62, 1, 2147483648.0f},  // beyond 59 hours: saturated (2^31 - 1 as a float)
  };
  KOVAGPUParams block{};
  block.noise = 42.0f;
  block.timeValue = 7.0f;
  block.timeScale = 8.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ticks << " at " << c.rate);
    const KOVAGPUParams copy = BlockForCPURender(block, c.ticks, c.rate);
    EXPECT_EQ(copy.timeValue, c.timeValue);
    EXPECT_EQ(copy.timeScale, 9999.0f);
    EXPECT_EQ(copy.noise, 42.0f);
  }
  EXPECT_EQ(block.timeValue, 7.0f);  // the block itself keeps its time
}

// A noisy, rolling block rendered on a 24 x 16 grey ramp.
std::vector<uint8_t> RenderAt(int64_t ticks, int64_t rate) {
  KOVAGPUParams b{};
  b.connType = 4, b.quality = 2, b.maskPitch = 3, b.scanThickness = 1, b.refreshRate = 1, b.downsampleScale = 1;
  b.edgeMode = 2, b.beamGain = 1, b.gainMul = 1, b.fitScale = 1, b.breathingScale = 1;
  b.crtGamma = 2.2f, b.outputGamma = 2.2f, b.ctR = b.ctG = b.ctB = 1;
  b.noise = 60.0f;
  b.timeValue = float(ticks);  // what the block holds: never read by the CPU render
  b.timeScale = float(rate);
  const int32_t w = 24, h = 16;
  std::vector<uint8_t> src(size_t(w) * h * 4), dst(src.size(), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = &src[(size_t(y) * w + x) * 4];
      p[0] = 255, p[1] = p[2] = p[3] = uint8_t(10 * x);
    }
  const KOVAGPUParams copy = BlockForCPURender(b, ticks, rate);
  EXPECT_EQ(KOVA_CPURenderFromGPUParams(src.data(), 4 * w, dst.data(), 4 * w, w, h, &copy), 0);
  return dst;
}

TEST(PrCPURenderTime, OneClipTimeOnePictureAtEveryRate) {
  EXPECT_EQ(RenderAt(5 * 30000, 30000), RenderAt(5 * kHostTickRate, kHostTickRate));
  EXPECT_NE(RenderAt(10 * kHostTickRate, kHostTickRate), RenderAt(20 * kHostTickRate, kHostTickRate));
}

}  // namespace
}  // namespace kova
