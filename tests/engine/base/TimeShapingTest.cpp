// Posterised time, the camera shutter factor and the smooth ramp, on tables of
// values worked out by hand in single precision.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/base/HostTime.h"
#include "engine/base/PosterizeTime.h"
#include "engine/stages/ShutterRefresh.h"
#include "engine/base/Smoothstep.h"

namespace time_shaping_test {
namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(PosterizeTime, Seconds) {
  struct Case { double fps; float t; float expect; };
  const Case cases[] = {
      {12, 0.0f, 0.0f},
      {12, 0.05f, 0.0f},
      {12, 0.08f, 0.0f},
      {12, 0.09f, 1.0f / 12.0f},
      {12, -0.01f, -1.0f / 12.0f},   // floor goes downward
      {0, 0.37f, 0.37f},             // off
      {0.0001, 0.37f, 0.37f},        // the threshold itself is off (compared in single precision)
      {kNaN, 0.37f, 0.37f},          // a NaN rate is off
      {0.0002, 0.37f, 0.0f},         // one step every 5000 s
      {0.0002, 5000.5f, 5000.0f},
      {10, 0.7f, 0.7f},              // 10 * 0.7f rounds to 7 in single precision (6.99999988 exactly)
      {24, 1.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(kova::PosterizeSeconds(c.fps, c.t), c.expect) << c.fps << " " << c.t;
}

TEST(PosterizeTime, HostTime) {
  struct Case { double fps; int32_t timeValue, timeScale, expect; };
  const Case cases[] = {
      {12, 0, 29, 0},
      {12, 2, 29, 0},
      {12, 3, 29, 2},     // 3/30 s -> step 1 -> 2.5 units, truncated
      {12, 5, 29, 5},
      {12, -1, 29, -3},   // step -1 -> -2.5 units, floored (earlier times land on the earlier step)
      {12, -7, 29, -8},   // step -3 -> -7.5 units -> -8
      {12, -1, 23, -2},   // step -1 -> exactly -2 units
      {12, 4, 59, 0},     // same step as 0
      {12, 5, 59, 5},
      {12, 7, 59, 5},     // same step as 5
      {10, 7, 0, 7},      // time scale 0 divides by 1
      {10, 7, -1, 0},     // time scale -1 divides by 0: no seconds, time 0
      {10, 63, 29, 62},   // single precision: 2.1f / 10 * 30 = 62.99999
      {10, 65, 29, 62},
      {24, 1001, 23999, 1000},
      {0, 123, 29, 123},
      {0.0001, 123, 29, 123},
  };
  for (const Case& c : cases)
    EXPECT_EQ(kova::PosterizeHostTime(c.fps, c.timeValue, c.timeScale), c.expect)
        << c.fps << " " << c.timeValue << "/" << c.timeScale;
}

TEST(HostTime, StepsBackWrapLikeTheHostsLongs) {
  struct Case { int32_t t, step, times, expect; };
  const Case cases[] = {
      {1000, 100, 3, 700},
      {50, 100, 1, -50},
      {0, -5, 2, 10},                                                       // a reversed step moves forward
      {std::numeric_limits<int32_t>::min(), 1, 1, std::numeric_limits<int32_t>::max()},  // wraps
      {0, 1 << 30, 4, 0},                                                   // 2^32 wraps to 0
  };
  for (const Case& c : cases) EXPECT_EQ(kova::HostTimeStepsBack(c.t, c.step, c.times), c.expect) << c.t;
}

TEST(Smoothstep, Values) {
  EXPECT_EQ(kova::Smoothstep(0.0f, 1.0f, 0.5f), 0.5f);
  EXPECT_NEAR(kova::Smoothstep(0.45f, 0.40f, 0.42f), 0.648f, 1e-6f);  // falling edges
  EXPECT_EQ(kova::Smoothstep(0.2f, 0.6f, 0.3f), 0.15625f);
  EXPECT_EQ(kova::Smoothstep(0.0f, 1.0f, -2.0f), 0.0f);
  EXPECT_EQ(kova::Smoothstep(0.0f, 1.0f, 3.0f), 1.0f);
  EXPECT_EQ(kova::Smoothstep(1.0f, 0.0f, 1.5f), 0.0f);
  EXPECT_EQ(kova::Smoothstep(1.0f, 0.0f, -1.0f), 1.0f);
}

TEST(ShutterRefresh, HandWorkedTable) {
  struct Case {
    bool enabled; int32_t type; double speed, readout, phase, strength; int32_t refresh, timeValue, timeScale;
    float yFrac, decay, expect;
  };
  const Case cases[] = {
      // Off, and strength 0: exactly 1.
      {false, 1, 1.0, 0, 0, 100, 1, 0, 29, 0.5f, 0.5f, 1.0f},
      {true, 1, 1.0, 0, 0, 0, 1, 0, 29, 0.5f, 0.5f, 1.0f},
      // NTSC, exposure -0.5..0.5 ms; row 0 is lit at 0: L = 0.5 (1 - e^-1), a = (L / 1)(16.667 / 0.5).
      {true, 1, 1.0, 0, 0, 100, 1, 0, 29, 0.0f, 0.5f, 110.99343872070312f},
      // Row 0.5 is lit at 8.33 ms, after the close; the pulse before lies 15.7 time constants back.
      {true, 1, 1.0, 0, 0, 100, 1, 0, 29, 0.5f, 0.5f, 0.0f},
      // A rolling shutter moves the exposure by yFrac * readout onto that row's pulse; a global one ignores it.
      {true, 2, 1.0, 16.666666, 0, 100, 1, 0, 29, 0.5f, 0.5f, 110.9936752319336f},
      {true, 1, 1.0, 16.666666, 0, 100, 1, 0, 29, 0.5f, 0.5f, 0.0f},
      // PAL (20 ms): phase 0.25 centres the 4 ms exposure at 5 ms on row 0.25's pulse: L = 1 - e^-2, k = 0.5.
      {true, 1, 4.0, 0, 0.25, 50, 2, 0, 29, 0.25f, 1.0f, 9.845565795898438f},
      // NTSC with the same settings: centre 4.1667 ms, the row's pulse at 4.1667 ms.
      {true, 1, 4.0, 0, 0.25, 50, 1, 0, 29, 0.25f, 1.0f, 6.989975452423096f},
      // Host time 1/30 s (timeScale + 1 = 30).
      {true, 1, 2.0, 0, 0, 100, 1, 1, 29, 0.0f, 0.5f, 51.919918060302734f},
      // Long decay, tiny decay (acts as 0.1), tiny speed (acts as 0.01), negative phase (clamps to 0).
      {true, 1, 10.0, 0, 0, 100, 1, 0, 29, 0.0f, 100.0f, 0.11689220368862152f},
      {true, 1, 1.0, 0, 0, 100, 1, 0, 29, 0.0f, 0.01f, 274.04705810546875f},
      {true, 1, 0.001, 0, 0, 100, 1, 0, 29, 0.0f, 0.5f, 275.01580810546875f},
      {true, 1, 1.0, 0, -3, 100, 1, 0, 29, 0.0f, 0.5f, 110.99343872070312f},
      // Exposures that cover several pulses.
      {true, 1, 6.0, 0, 0, 100, 1, 0, 29, 0.0f, 0.5f, 7.67784309387207f},
      {true, 1, 40.0, 0, 0, 100, 1, 0, 29, 0.0f, 2.0f, 1.371903657913208f},
      {true, 1, 40.0, 0, 0, 100, 1, 0, 29, 0.0f, 8.0f, 0.877698540687561f},
      {true, 1, 16.666666, 0, 0, 100, 1, 0, 29, 0.5f, 1000.0f, 0.001074786065146327f},
      // SECAM is 50 Hz; NaN readout of a rolling shutter is 0; phase above 1 clamps to 1.
      {true, 2, 2.0, kNaN, 1.5, 100, 3, 1001, 23999, 0.9f, 0.5f, 0.001901468145661056f},
      // NaN speed, phase and decay fall back to 0.01, 0 and 0.1.
      {true, 1, kNaN, 0, kNaN, 100, 1, 0, 29, 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f},
  };
  for (const Case& c : cases) {
    kova::ShutterSettings s;
    s.enabled = c.enabled;
    s.type = c.type;
    s.speedMs = c.speed;
    s.readoutMs = c.readout;
    s.phase = c.phase;
    s.strength = c.strength;
    s.refreshRate = c.refresh;
    s.timeValue = c.timeValue;
    s.timeScale = c.timeScale;
    const float got = kova::ShutterRefreshFactor(s, c.yFrac, c.decay);
    // The reference rounds each exponential correctly; allow an ulp or two of exp.
    EXPECT_NEAR(got, c.expect, std::fabs(c.expect) * 2e-6f + 1e-7f)
        << "speed " << c.speed << " y " << c.yFrac << " decay " << c.decay << " refresh " << c.refresh;
  }
}

}  // namespace
}  // namespace time_shaping_test
