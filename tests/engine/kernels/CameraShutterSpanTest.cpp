// The camera shutter's span form against the one-pixel form: global and
// rolling shutters, short and long exposures, with and without the phosphors'
// own decays, over partial and full spans whose rows include the top, the
// bottom, outside the picture and NaN: the same colour bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/CameraShutterSpan.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/CameraShutterChannels.h"

namespace kova {
namespace camera_shutter_span_test {
namespace {

PixelState ShutterStateFor(int32_t i) {
  constexpr float kRows[] = {0.0f, 17.5f, 89.0f, 179.0f, -30.0f, 400.0f, 0.25f};
  PixelState s{};
  s.fy = i % 9 == 8 ? std::numeric_limits<float>::quiet_NaN() : kRows[i % 7] + 0.37f * float(i);
  s.R = 0.6f;
  s.G = 0.25f + 0.01f * float(i);
  s.B = 1.0f;
  return s;
}

struct ShutterCase {
  int32_t type;
  double speedMs, readoutMs, phase, strength;
  bool ownDecays;
  int32_t timeValue;
};

TEST(CameraShutterSpan, GivesTheOnePixelFormsColour) {
  const ShutterCase cases[] = {{1, 2.0, 0.0, 0.0, 100.0, false, 0},  {2, 0.5, 12.0, 0.3, 60.0, true, 37},
                               {1, 40.0, 0.0, 1.0, 100.0, true, 5}, {2, 0.01, 30.0, 0.75, 25.0, false, 1234},
                               {1, 16.0, 0.0, 0.5, 100.0, true, 99}};
  for (const ShutterCase& c : cases) {
    KOVARenderContext ctx{};
    ctx.width = 320;
    ctx.height = 180;
    ctx.refreshRate = c.timeValue % 2 == 0 ? 1 : 2;
    ctx.timeScale = 99;
    ctx.timeValue = c.timeValue;
    ctx.shutterEnabled = true;
    ctx.shutterType = c.type;
    ctx.shutterSpeedMs = c.speedMs;
    ctx.shutterReadoutMs = c.readoutMs;
    ctx.shutterPhase = c.phase;
    ctx.shutterStrength = c.strength;
    ctx.phosphorEnable = c.ownDecays;
    ctx.phosphorDecayR = 0.3;
    ctx.phosphorDecayG = 2.0;
    ctx.phosphorDecayB = 8.0;
    for (int32_t n : {1, 7, kPixelSpanWidth}) {
      PixelState span[kPixelSpanWidth], alone[kPixelSpanWidth];
      for (int32_t i = 0; i < n; ++i) span[i] = alone[i] = ShutterStateFor(i + n);
      CameraShutterOverSpan(ctx, span, n);
      for (int32_t i = 0; i < n; ++i) {
        ApplyCameraShutter(ctx, alone[i]);
        const float got[3] = {span[i].R, span[i].G, span[i].B}, want[3] = {alone[i].R, alone[i].G, alone[i].B};
        for (int32_t ch = 0; ch < 3; ++ch)
          EXPECT_EQ(std::bit_cast<uint32_t>(got[ch]), std::bit_cast<uint32_t>(want[ch]))
              << "speed " << c.speedMs << " n " << n << " pixel " << i << " channel " << ch;
      }
    }
  }
}

}  // namespace
}  // namespace camera_shutter_span_test
}  // namespace kova
