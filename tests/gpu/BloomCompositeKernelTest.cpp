// The bloom-composite pass: its stages called one by one on values worked by hand
// (beam spread, phosphor, degauss, glass, camera, tube physics, output gamma,
// the glitch window, black level and burn-in, power, screen mask), two
// parities with the CPU's camera and power stages, and whole passes on the
// stand-in and on PoCL (no reads without spread, the reference layer's
// conditions, the alpha, the glitch hold, grain bounds, the zero block).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <tuple>
#include <vector>

#include "StoredProgramFixture.h"
#include "engine/stages/CameraExposure.h"
#include "engine/base/FloatToInt.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/stages/PowerCycle.h"

namespace kova::bloom {
#include "gpu/kernels/KOVA_KernelSupport.h"
#include "gpu/kernels/KOVA_KernelHelpers.h"
#include "gpu/kernels/KOVA_RenderPixel.h"
#include "gpu/kernels/KOVA_RenderGeometry.h"
#include "gpu/kernels/KOVA_BloomComposite.h"
}  // namespace kova::bloom

namespace kova {
namespace {

using test::Buf;
using test::ClNullBuffer;
using test::StoredProgramTest;
using test::At;
using test::RGBA;
using test::SetRGBA;
using test::Finite;
using test::TestFrame;
using B4 = bloom::float4;

// A block that leaves the picture as it is, but for the phosphor grain: contrast,
// ISO and gain 1, 6500 K, equal gammas, full purity, mirrored edges, time 0.
KOVAGPUParams Neutral() {
  KOVAGPUParams p{};
  p.fitScale = 1.0f, p.breathingScale = 1.0f, p.edgeMode = 3.0f, p.quality = 3.0f, p.downsampleScale = 1.0f;
  p.refreshRate = 1.0f, p.tubeShape = 1.0f, p.contrast = 1.0f, p.isoGain = 1.0f, p.gainMul = 1.0f;
  p.wbKelvin = 6500.0f, p.crtGamma = 2.2f, p.outputGamma = 2.2f, p.proPurity = 100.0f, p.apl = 0.48f;
  return p;
}

TestFrame Flat(uint32_t w, uint32_t h, float r, float g, float b) {
  TestFrame f(w, h, int(w) + 2, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) SetRGBA(f, x, y, r, g, b, 1.0f);
  return f;
}

TestFrame BloomStandIn(const TestFrame& src, const KOVAGPUParams& p, const TestFrame* ref = nullptr) {
  TestFrame out(src.w, src.h, int(src.w) + 1, -9.0f);
  CpuKOVABloomCompositeKernel(src.data.data(), ref ? ref->data.data() : nullptr, out.data.data(), src.pitch, out.pitch,
                              src.w, src.h, ref ? ref->pitch : 0, ref ? ref->w : 0, ref ? ref->h : 0, p);
  return out;
}

void ExpectRGB(B4 got, float r, float g, float b, float tol, const char* what) {
  EXPECT_NEAR(got.x, r, tol) << what;
  EXPECT_NEAR(got.y, g, tol) << what;
  EXPECT_NEAR(got.z, b, tol) << what;
}

// ---- beam spread and phosphor

// The spiral's fixed taps: each entry is its formula's value in double precision
// rounded to single (direction of (i + 0.5) 2.39996323 rad, reach sqrt((i + 0.5) / n)),
// with anchors worked by hand: sqrt(0.5 / 8) = 0.25 and sqrt(4.5 / 8) = 0.75 exactly,
// sqrt(0.5 / 4) = 0.3535534, and tap 0 at 1.1999816 rad (cos 0.3623749, sin 0.9320324).
TEST(BloomSpread, SpiralTapsAreTheirFormulasRounded) {
  int row = 0;
  for (int n : {4, 8, 12}) {
    for (int i = 0; i < n; ++i) {
      const float f = float(i) + 0.5f;
      const double a = double(f * 2.39996323f);
      EXPECT_EQ(bloom::crt_spiral_reach[row + i], float(std::sqrt(double(f / float(n))))) << n << " taps, tap " << i;
      EXPECT_EQ(bloom::crt_spiral_cos[i], float(std::cos(a))) << "tap " << i;
      EXPECT_EQ(bloom::crt_spiral_sin[i], float(std::sin(a))) << "tap " << i;
    }
    row += n;
  }
  EXPECT_EQ(row, 24);
  EXPECT_EQ(bloom::crt_spiral_reach[4], 0.25f);
  EXPECT_EQ(bloom::crt_spiral_reach[8], 0.75f);
  EXPECT_NEAR(bloom::crt_spiral_reach[0], 0.3535534f, 1e-7f);
  EXPECT_NEAR(bloom::crt_spiral_cos[0], 0.3623749f, 1e-7f);
  EXPECT_NEAR(bloom::crt_spiral_sin[0], 0.9320324f, 1e-7f);
}

// On a flat picture the blur is the picture, so each stage's gain shows alone.
TEST(BloomSpread, BloomThresholdAndPersistenceWeights) {
  TestFrame f = Flat(32, 32, 0.5f, 0.5f, 0.5f);
  const B4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  struct Case {
    const char* what;
    float bloom, persistence, frameMs, phosphorEnable, decayR, decayG, decayB;
    float r, g, b;
  };
  // Bloom: 0.006 x 80 = 0.48 is not above 0.5; 0.006 x 100 = 0.6 adds 0.2 x 0.1 of the blur.
  // Persistence 100: k = 0.2 x 0.2 = 0.04; weight clamp(sqrt(decay / 40), 0.35, 6):
  // 16 ms -> 0.632456 (0.5 x 1.0252982); 160 -> 2; 10000 -> 6 (capped); 0.5 -> decay 1 -> 0.35.
  const Case cases[] = {
      {"bloom 80", 80, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f, 0.5f},
      {"bloom 100", 100, 0, 0, 0, 0, 0, 0, 0.51f, 0.51f, 0.51f},
      {"persistence, 16 ms", 0, 100, 40, 0, 0, 0, 0, 0.5126491f, 0.5126491f, 0.5126491f},
      {"persistence per channel", 0, 100, 40, 1, 160, 10000, 0.5f, 0.54f, 0.62f, 0.507f},
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    p.bloom = c.bloom, p.persistence = c.persistence, p.frameMs = c.frameMs, p.phosphorEnable = c.phosphorEnable;
    p.phosphorDecayR = c.decayR, p.phosphorDecayG = c.decayG, p.phosphorDecayB = c.decayB;
    ExpectRGB(bloom::crt_bloom_spread(p, grey, f.data.data(), f.pitch, f.w, f.h, 16, 16, 3), c.r, c.g, c.b, 2e-6f,
              c.what);
  }
}

TEST(BloomSpread, PhosphorTypesAndDegauss) {
  const B4 col{0.2f, 0.5f, 0.8f, 1.0f};
  // l = 0.2126 x 0.2 + 0.7152 x 0.5 + 0.0722 x 0.8 = 0.45788.
  struct Case {
    float type, r, g, b;
  };
  const Case cases[] = {
      {0, 0.2f, 0.5f, 0.8f},
      {1, 0.2275977f, 0.5171193f, 0.7432289f},  // 0.2^0.95 x 1.05, 0.5^0.98 x 1.02, 0.8^1.1 x 0.95
      {2, 0.091576f, 0.549456f, 0.068682f},     // (0.2, 1.2, 0.15) x l
      {3, 0.434986f, 0.434986f, 0.480774f},     // (0.95, 0.95, 1.05) x l
      {4, 0.45788f, 0.34341f, 0.045788f},       // (1, 0.75, 0.1) x l
      {5, 0.434986f, 0.45788f, 0.480774f},      // (0.95, 1, 1.05) x l
      {6, 0.2f, 0.5f, 0.8f},
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    p.phosphorType = c.type;
    ExpectRGB(bloom::crt_phosphor_type(p, col), c.r, c.g, c.b, 2e-6f, "phosphor type");
  }
  // Clamped first, NaN to 0.
  KOVAGPUParams p = Neutral();
  ExpectRGB(bloom::crt_phosphor_type(p, B4{1.5f, std::nanf(""), -0.2f, 1.0f}), 1.0f, 0.0f, 0.0f, 0.0f, "clamp");
  // Degauss 50 at tBase 0.01: o = sin(2) x 0.5 x e^-1.5 = 0.1014458.
  p.deGaussState = 50.0f;
  ExpectRGB(bloom::crt_degauss(p, col, 0.01f), 0.2507229f, 0.4644940f, 0.8202892f, 2e-6f, "degauss");
}

// Dirt and scratches are a function of the glass cell: every pixel of a cell
// takes the same factor, whatever the time. A cell is floor(k g) of the glass
// coordinate g = 2 i / n - 1, worked exactly (k (2 i - n) divided by n, rounded down).
TEST(BloomGlass, DirtAndScratchesAreFixedPerGlassCell) {
  auto smooth = [](float e0, float e1, float v) {
    const float t = std::fmin(std::fmax((v - e0) / (e1 - e0), 0.0f), 1.0f);
    return t * t * (3.0f - 2.0f * t);
  };
  auto cell = [](uint32_t i, uint32_t n, int k) {
    return float(std::floor(double(k) * (2.0 * double(i) - double(n)) / double(n)));
  };
  KOVAGPUParams p = Neutral();
  p.glassDirt = 100.0f, p.glassScratches = 100.0f;
  const uint32_t w = 1000, h = 600, y = 301;
  int dirty = 0;
  for (uint32_t x = 0; x < w; ++x) {
    const float dirt = smooth(0.7f, 1.0f, bloom::hash31(cell(x, w, 200), cell(y, h, 200), 101.0f));
    const float scratch = smooth(0.98f, 1.0f, bloom::hash31(cell(x, w, 50), cell(y, h, 1000), 202.0f));
    const float want = 1.0f - (0.5f * dirt + 0.3f * scratch);
    const B4 got = bloom::crt_glass_dirt(p, B4{1.0f, 1.0f, 1.0f, 1.0f}, x, y, w, h);
    ASSERT_NEAR(got.x, want, 1e-6f) << x;
    dirty += want < 0.999f;
  }
  EXPECT_GT(dirty, 50);
  EXPECT_LT(dirty, 950);
  // The cells of the edge rows and columns, and of the centre, worked by hand.
  EXPECT_EQ(bloom::crt_frame_cell(0, 1000, 200), -200.0f);
  EXPECT_EQ(bloom::crt_frame_cell(2, 1000, 200), -200.0f);  // -199.2
  EXPECT_EQ(bloom::crt_frame_cell(3, 1000, 200), -199.0f);  // -198.8
  EXPECT_EQ(bloom::crt_frame_cell(500, 1000, 200), 0.0f);
  EXPECT_EQ(bloom::crt_frame_cell(499, 1000, 200), -1.0f);  // -0.4
  EXPECT_EQ(bloom::crt_frame_cell(999, 1000, 1000), 998.0f);
}

// ---- camera

TEST(BloomCamera, WhiteBalanceTableAndExposureWithGainMul) {
  const B4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  struct Case {
    float kelvin, iso, ev, gainMul, r, g, b;
  };
  const Case cases[] = {
      {2000, 1, 0, 1, 0.3f, 0.5f, 0.8f},     // t = 1: red x 0.6, blue x 1.6
      {4250, 1, 0, 1, 0.4f, 0.5f, 0.65f},    // t = 0.5
      {9250, 1, 0, 1, 0.6f, 0.5f, 0.4f},     // t = 0.5: red x 1.2, blue x 0.8
      {12000, 1, 0, 1, 0.7f, 0.5f, 0.3f},    // t = 1
      {20000, 1, 0, 1, 0.7f, 0.5f, 0.3f},    // held at 12000
      {6505, 1, 0, 1, 0.5f, 0.5f, 0.5f},     // within 10 K
      {6491, 1, 0, 1, 0.5f, 0.5f, 0.5f},
      {6500, 1, 0, 2, 1.0f, 1.0f, 1.0f},     // gainMul acts here too
      {6500, 2, 1, 1.5f, 3.0f, 3.0f, 3.0f},  // 0.5 x 2 x 2^1 x 1.5
      {6500, 0, 0, 1, 0.05f, 0.05f, 0.05f},  // ISO at least 0.1
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    p.wbKelvin = c.kelvin, p.isoGain = c.iso, p.exposureCompEV = c.ev, p.gainMul = c.gainMul;
    ExpectRGB(bloom::crt_camera_exposure(p, grey), c.r, c.g, c.b, 2e-6f, "camera");
  }
}

// Colour temperature and purity stains, each as its difference from the plain
// pixel (the grain is the same in both, up to its luma weight).
TEST(BloomCamera, ColourTemperatureShiftAndPurityStains) {
  const B4 grey{0.5f, 0.5f, 0.5f, 1.0f};
  const KOVAGPUParams plainBlock = Neutral();
  const B4 plain = bloom::crt_picture_camera_grain(plainBlock, grey, 50, 50, 100, 100, 0.0f);
  KOVAGPUParams p = Neutral();
  p.colorTempShift = 100.0f, p.apl = 0.5f;  // w = 1 x 0.5 x 0.08 = 0.04: (x 1.02, x 1.004, x 0.984)
  B4 got = bloom::crt_picture_camera_grain(p, grey, 50, 50, 100, 100, 0.0f);
  ExpectRGB(B4{got.x - plain.x, got.y - plain.y, got.z - plain.z, 0}, 0.01f, 0.002f, -0.008f, 1e-4f, "temperature");
  // Purity 0 at the centre (nX = nY = 0): i = 1, k = 0.15.
  p = Neutral();
  p.proPurity = 0.0f;
  const float stain =
      0.65f * (0.5f * bloom::hash31(0, 0, 901) + 0.5f) + 0.35f * (0.5f * bloom::hash31(0, 0, 902) + 0.5f);
  const float k = 0.15f;
  got = bloom::crt_picture_camera_grain(p, grey, 50, 50, 100, 100, 0.0f);
  ExpectRGB(B4{got.x - plain.x, got.y - plain.y, got.z - plain.z, 0}, 0.5f * 1.4f * k * (stain - 0.5f),
            -0.5f * 0.9f * k * (stain - 0.5f), 0.5f * 1.2f * k * (0.5f - stain), 1e-4f, "purity");
  EXPECT_GT(std::fabs(stain - 0.5f), 0.02f);  // the stain shows
}

TEST(BloomCamera, ExposureAndWhiteBalanceMatchTheCpuCamera) {
  for (float kelvin : {2000.0f, 3100.0f, 6495.0f, 6500.0f, 6520.0f, 8000.0f, 12000.0f, 15000.0f})
    for (float ev : {-2.0f, 0.0f, 0.5f, 1.5f})
      for (float iso : {0.05f, 1.0f, 3.2f}) {
        KOVARenderContext ctx{};
        ctx.isoGain = iso, ctx.exposureCompEV = ev, ctx.wbKelvin = kelvin, ctx.sensorNoise = 0;
        KOVAGPUParams p = Neutral();
        p.isoGain = iso, p.exposureCompEV = ev, p.wbKelvin = kelvin;
        float r = 0.31f, g = 0.57f, b = 0.83f;
        ApplyCameraExposure(ctx, 7, 9, &r, &g, &b);
        const B4 got = bloom::crt_camera_exposure(p, B4{0.31f, 0.57f, 0.83f, 1.0f});
        EXPECT_NEAR(got.x, r, 2e-6f * std::fmax(1.0f, r)) << kelvin << " K, EV " << ev << ", ISO " << iso;
        EXPECT_NEAR(got.y, g, 2e-6f * std::fmax(1.0f, g));
        EXPECT_NEAR(got.z, b, 2e-6f * std::fmax(1.0f, b));
      }
}

// ---- output controls

TEST(BloomOutput, PowerModesAtBothEndsOfTheirProgress) {
  const B4 col{0.3f, 0.5f, 0.7f, 1.0f};
  struct Case {
    const char* what;
    float mode, progress, style;
    uint32_t y;  // in a 100 x 100 frame: row 50 is the centre line, 75 half-way down
    float r, g, b;
  };
  // Power On at 0 with the line: v = 1 on the centre line, 0 beyond 0.005; glow 50
  // gives w = 0.5: + (0.175, 0.14, 0.1). Power Off at 0 with the fade: v = 0, the
  // afterglow (0.02, 0.018, 0.014). At progress 100 every mode leaves the colour.
  const Case cases[] = {
      {"on, 0, centre line", 1, 0, 0, 50, 0.475f, 0.64f, 0.8f},
      {"on, 0, off the line", 1, 0, 0, 75, 0.0f, 0.0f, 0.0f},
      {"on, 100", 1, 100, 0, 75, 0.3f, 0.5f, 0.7f},
      {"off, 0, fade", 2, 0, 2, 75, 0.02f, 0.018f, 0.014f},
      {"off, 100, dot", 2, 100, 1, 75, 0.3f, 0.5f, 0.7f},
      {"channel switch, 100", 3, 100, 0, 75, 0.3f, 0.5f, 0.7f},
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    p.powerMode = c.mode, p.powerProgress = c.progress, p.collapseStyle = c.style, p.warmupGlow = 50.0f;
    p.staticNoise = 100.0f;
    ExpectRGB(bloom::crt_power_state(p, col, 40, c.y, 100, 100, 1.0f), c.r, c.g, c.b, 2e-6f, c.what);
  }
}

// Power On and Off against the CPU's power cycle, within 0..1 where its final clamp acts not.
TEST(BloomOutput, PowerRevealMatchesTheCpuPowerCycle) {
  for (int mode : {1, 2})
    for (int style : {0, 1, 2})
      for (float progress : {0.0f, 12.0f, 40.0f, 88.0f, 95.0f, 100.0f})
        for (uint32_t y = 0; y < 64; y += 3)
          for (uint32_t x = 0; x < 64; x += 7) {
            KOVARenderContext ctx{};
            ctx.powerMode = mode, ctx.collapseStyle = style, ctx.powerProgress = progress, ctx.warmupGlow = 60;
            KOVAGPUParams p = Neutral();
            p.powerMode = float(mode), p.collapseStyle = float(style), p.powerProgress = progress;
            p.warmupGlow = 60.0f;
            const float nx = 2.0f * float(x) / 64.0f - 1.0f, ny = 2.0f * float(y) / 64.0f - 1.0f;
            float r = 0.2f, g = 0.45f, b = 0.6f;
            ApplyPowerCycle(ctx, int32_t(x), int32_t(y), nx, ny, &r, &g, &b);
            const B4 got = bloom::crt_power_state(p, B4{0.2f, 0.45f, 0.6f, 1.0f}, x, y, 64, 64, 0.0f);
            ASSERT_NEAR(got.x, r, 2e-6f) << mode << " " << style << " " << progress << " at " << x << ", " << y;
            ASSERT_NEAR(got.y, g, 2e-6f);
            ASSERT_NEAR(got.z, b, 2e-6f);
          }
}

TEST(BloomOutput, ScreenMaskCoverage) {
  struct Case {
    const char* what;
    float shape, scale, softness, hq;
    uint32_t x, y;  // in a 200 x 200 frame: u = x / 100 - 1
    float a;
  };
  // Rectangle at scale 90, softness 0 (w = 0.06): u = 0.95 gives d = 1.0555556,
  // t = 0.9259259, a = 0.0156480. In HQ the mean with u = 0.94 (0.1667937), 0.96 (0)
  // and v = -+0.01 (0.0156480 each) is 0.0427475. Scale 100 corner (0.9, 0.9):
  // d = 1.0702864, beyond 1.06: black. Circle at (0.65, 0.65), scale 90: d = 1.0213765, a = 0.7096506.
  const Case cases[] = {
      {"rectangle centre", 1, 90, 0, 0, 100, 100, 1.0f},
      {"rectangle edge", 1, 90, 0, 0, 195, 100, 0.0156480f},
      {"rectangle edge, HQ", 1, 90, 0, 1, 195, 100, 0.0427475f},
      {"rectangle corner", 1, 100, 0, 0, 190, 190, 0.0f},
      {"circle", 2, 90, 0, 0, 165, 165, 0.7096506f},
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    p.screenMaskShape = c.shape, p.screenMaskScale = c.scale, p.screenMaskSoftness = c.softness;
    p.screenMaskHQ = c.hq;
    EXPECT_NEAR(bloom::crt_screen_mask(p, c.x, c.y, 200, 200), c.a, 2e-5f) << c.what;
  }
}

// ---- tube physics, output gamma, glitch window, black level and burn-in, glass

// Each tube-physics control alone, on a grey 0.8 pixel of a flat 0.2 frame (every
// read gives 0.2). Worked by hand from the stage formulas.
TEST(BloomTubePhysics, EachControlAloneWorkedByHand) {
  const TestFrame f = Flat(32, 32, 0.2f, 0.2f, 0.2f);
  struct Case {
    const char* what;
    void (*set)(KOVAGPUParams&);
    float gx, gy, tBase;
    B4 col;
    float r, g, b;
  };
  const Case cases[] = {
      // r = 2.5 x 0.2 x 0.8^0.333 = 0.4641934, w = 0.4 r = 0.1856774: 0.8 (1 - w) + 0.2 w.
      {"focus breathing 20", [](KOVAGPUParams& p) { p.focusBreathing = 20.0f; }, 0, 0, 0, {0.8f, 0.8f, 0.8f, 1},
       0.6885936f, 0.6885936f, 0.6885936f},
      // r = 2.5 x 0.8^0.333 = 2.32, w held at 0.6: 0.8 x 0.4 + 0.2 x 0.6.
      {"focus breathing 100", [](KOVAGPUParams& p) { p.focusBreathing = 100.0f; }, 0, 0, 0, {0.8f, 0.8f, 0.8f, 1},
       0.44f, 0.44f, 0.44f},
      // v = 0.5, w = 0.175: 0.8 x 0.825 + 0.2 x 0.175.
      {"vertical bandwidth 50", [](KOVAGPUParams& p) { p.vertBandwidth = 50.0f; }, 0, 0, 0, {0.8f, 0.8f, 0.8f, 1},
       0.695f, 0.695f, 0.695f},
      // 1 + 0.05 (0.6 sin 1.9 + 0.4 sin 2.81) = 1.0348999.
      {"grid bias drift 100 at 10 s", [](KOVAGPUParams& p) { p.gridBiasDrift = 100.0f; }, 0, 0, 10.0f,
       {0.8f, 0.8f, 0.8f, 1}, 0.8279200f, 0.8279200f, 0.8279200f},
      // d = 0.5, l = 0.8: 0.8 + 0.2 x 0.08 x 0.5 x 0.8.
      {"beam diffraction 50", [](KOVAGPUParams& p) { p.beamDiffraction = 50.0f; }, 0, 0, 0, {0.8f, 0.8f, 0.8f, 1},
       0.8064f, 0.8064f, 0.8064f},
      // A luma of 0.1 is not above 0.15: nothing is added.
      {"beam diffraction on a dark pixel", [](KOVAGPUParams& p) { p.beamDiffraction = 50.0f; }, 0, 0, 0,
       {0.1f, 0.1f, 0.1f, 1}, 0.1f, 0.1f, 0.1f},
      {"phosphor unevenness 100", [](KOVAGPUParams& p) { p.phosphorUnevenness = 100.0f; }, 0, 0, 0,
       {0.8f, 0.8f, 0.8f, 1}, 0.84f, 0.8f, 0.776f},
      // age = 1 - 0.25 = 0.75: 0.8 (1 - 0.09) = 0.728; w = 0.03: red + 0.015, blue - 0.03.
      {"tube aging 100 at (0.5, 0)", [](KOVAGPUParams& p) { p.tubeAging = 100.0f; }, 0.5f, 0, 0,
       {0.8f, 0.8f, 0.8f, 1}, 0.743f, 0.728f, 0.698f},
      // At a corner age is 0: nothing changes.
      {"tube aging 100 at a corner", [](KOVAGPUParams& p) { p.tubeAging = 100.0f; }, 1.0f, 1.0f, 0,
       {0.8f, 0.8f, 0.8f, 1}, 0.8f, 0.8f, 0.8f},
      // r = (2.2 + 0.5 x 0.4) / 2.2 = 1.0909091: 0.8^r, 0.25^r.
      {"dynamic gamma 100 at picture level 0.9",
       [](KOVAGPUParams& p) { p.dynamicGamma = 100.0f, p.crtGamma = 2.2f, p.apl = 0.9f; }, 0, 0, 0,
       {0.8f, 0.25f, 0.8f, 1}, 0.7839349f, 0.2203978f, 0.7839349f},
      // Picture level 0.5 gives r = 1.
      {"dynamic gamma 100 at picture level 0.5",
       [](KOVAGPUParams& p) { p.dynamicGamma = 100.0f, p.crtGamma = 2.2f, p.apl = 0.5f; }, 0, 0, 0,
       {0.8f, 0.25f, 0.8f, 1}, 0.8f, 0.25f, 0.8f},
      // l = 0.2126 x 0.8 + 0.7152 x 0.5 + 0.0722 x 0.2 = 0.54312.
      {"channel sag 100", [](KOVAGPUParams& p) { p.channelSag = 100.0f; }, 0, 0, 0, {0.8f, 0.5f, 0.2f, 1},
       0.7479565f, 0.4783152f, 0.1956630f},
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    c.set(p);
    const B4 got = bloom::crt_tube_physics(p, c.col, f.data.data(), f.pitch, f.w, f.h, 16.5f, 16.5f, c.gx, c.gy, c.tBase);
    ExpectRGB(got, c.r, c.g, c.b, 3e-6f, c.what);
  }
}

// The output gamma: clamp to 0..1 (NaN to 0), then the power crtGamma /
// outputGamma unless it lies within 0.01 of 1. Black level: every channel at
// least blackLevel x 0.01 x 0.08. Burn-in: b = l x smoothstep(0.45, 0.85, l) x
// burnIn x 0.01 x 0.12 added as 1.05 b, b, 0.85 b, each at most 1.
TEST(BloomOutput, OutputGammaBlackLevelAndBurnInWorkedByHand) {
  using Stage = B4 (*)(const KOVAGPUParams&, B4);
  const Stage gamma = [](const KOVAGPUParams& p, B4 c) { return bloom::crt_output_gamma(p, c); };
  const Stage floorBurn = [](const KOVAGPUParams& p, B4 c) { return bloom::crt_black_level_burn_in(p, c); };
  struct Case {
    const char* what;
    Stage stage;
    float crt, out, blackLevel, burnIn;
    B4 col;
    float r, g, b;
  };
  const float nan = std::nanf("");
  const Case cases[] = {
      {"gamma 2.4 over 2.2", gamma, 2.4f, 2.2f, 0, 0, {0.5f, 0.25f, 1.0f, 1}, 0.4694655f, 0.2203978f, 1.0f},
      {"gamma 1.8 over 2.2", gamma, 1.8f, 2.2f, 0, 0, {0.5f, 1.2f, -0.1f, 1}, 0.5671563f, 1.0f, 0.0f},
      {"gamma within 0.01 of 1", gamma, 2.2f, 2.19f, 0, 0, {0.5f, nan, 2.0f, 1}, 0.5f, 0.0f, 1.0f},
      // 2.2 / 0.001: 0.5 to the 2200th is 0, 1 stays 1.
      {"output gamma 0", gamma, 2.2f, 0.0f, 0, 0, {0.5f, 1.0f, 0.0f, 1}, 0.0f, 1.0f, 0.0f},
      {"black level 50", floorBurn, 2.2f, 2.2f, 50, 0, {0.01f, 0.2f, 0.03f, 1}, 0.04f, 0.2f, 0.04f},
      {"black level 100 on black", floorBurn, 2.2f, 2.2f, 100, 0, {0, 0, 0, 1}, 0.08f, 0.08f, 0.08f},
      // l = 0.8, smoothstep(0.45, 0.85, 0.8) = 0.95703125, b = 0.8 x 0.95703125 x 0.12 = 0.091875.
      {"burn-in 100 on grey 0.8", floorBurn, 2.2f, 2.2f, 0, 100, {0.8f, 0.8f, 0.8f, 1}, 0.8964688f, 0.891875f,
       0.8780938f},
      // l = 0.87072 is past 0.85: b = 0.1044864; red and green reach 1.
      {"burn-in 100 on a bright yellow", floorBurn, 2.2f, 2.2f, 0, 100, {1.0f, 0.9f, 0.2f, 1}, 1.0f, 1.0f, 0.2888134f},
      // l = 0.6: smoothstep 0.31640625, b = 0.6 x 0.31640625 x 0.06 = 0.01139063.
      {"burn-in 50 on grey 0.6", floorBurn, 2.2f, 2.2f, 0, 50, {0.6f, 0.6f, 0.6f, 1}, 0.6119602f, 0.6113906f,
       0.6096820f},
      // Below a luma of 0.45 nothing burns in.
      {"burn-in 100 on grey 0.4", floorBurn, 2.2f, 2.2f, 0, 100, {0.4f, 0.4f, 0.4f, 1}, 0.4f, 0.4f, 0.4f},
      // The floor first (blue to 0.08), then the burn-in of the raised pixel:
      // l = 0.748016, smoothstep 0.8381333, b = 0.07523246.
      {"black level and burn-in", floorBurn, 2.2f, 2.2f, 100, 100, {0.8f, 0.8f, 0.01f, 1}, 0.8789941f, 0.8752325f,
       0.1439476f},
  };
  for (const Case& c : cases) {
    KOVAGPUParams p = Neutral();
    p.crtGamma = c.crt, p.outputGamma = c.out, p.blackLevel = c.blackLevel, p.burnIn = c.burnIn;
    ExpectRGB(c.stage(p, c.col), c.r, c.g, c.b, 2e-6f, c.what);
  }
}

// A window [0.2, 0.6] x [0.2, 0.6] of a flat 100 x 100 frame over a black pixel,
// intensity 50. Deep inside the window the flat source is drawn with
// k = (0.55 + 0.35 x 0.5) e' = 0.725 e', e' = 1 + j, j in [-0.0275, 0.0275) per
// pair of lines (held to 1), a torn line scaled by 1 - (0.45 + 0.175) = 0.375.
// Around it (1.15 < dBox <= 1.35) modes 2 and 4 shade by
// 1 - 0.14 (1 - smoothstep(1, 1.35, dBox)); modes 1 and 3 do not.
TEST(BloomGlitchWindow, DrawsTheSourceInsideAndShadesAroundWorkedByHand) {
  const TestFrame f = Flat(100, 100, 0.6f, 0.4f, 0.2f);
  auto window = [](float mode) {
    KOVAGPUParams p = Neutral();
    p.glitchIntensity = 50.0f, p.glitchHold = 1.0f, p.glitchMode = mode, p.glitchFrameIdx = 7.0f;
    p.glitchWinX0 = 0.2f, p.glitchWinX1 = 0.6f, p.glitchWinY0 = 0.2f, p.glitchWinY1 = 0.6f;
    p.glitchSrcScaleX = 1.0f, p.glitchSrcScaleY = 1.0f, p.glitchSrcOffX = 0.1f;
    return p;
  };
  const B4 black{0.0f, 0.0f, 0.0f, 0.7f}, grey{0.5f, 0.5f, 0.5f, 1.0f};
  for (float mode : {1.0f, 2.0f}) {
    const KOVAGPUParams p = window(mode);
    for (uint32_t y = 30; y <= 50; ++y) {
      // Every pixel of a line deep inside takes the same share of the source.
      const B4 first = bloom::crt_glitch_window(p, black, f.data.data(), f.pitch, f.w, f.h, 30, y, 0.3f);
      const float share = first.x / 0.6f;
      const bool torn = share < 0.3f;
      EXPECT_TRUE(torn ? (share >= 0.725f * 0.9725f * 0.375f - 1e-5f && share <= 0.725f * 0.375f + 1e-5f)
                       : (share >= 0.725f * 0.9725f - 1e-5f && share <= 0.725f + 1e-5f))
          << "mode " << mode << ", line " << y << ": " << share;
      ExpectRGB(first, 0.6f * share, 0.4f * share, 0.2f * share, 2e-6f, "the source's colour");
      EXPECT_EQ(first.w, 0.7f) << "the alpha is kept";
      for (uint32_t x : {35u, 40u, 45u})
        ExpectRGB(bloom::crt_glitch_window(p, black, f.data.data(), f.pitch, f.w, f.h, x, y, 0.3f), first.x, first.y,
                  first.z, 2e-6f, "same share along the line");
    }
    // Around the window, line 40: x 64 is at dBox 1.2, 66 at 1.3, 80 at 2 (untouched).
    const float shade12 = mode == 2.0f ? 0.9448980f : 1.0f, shade13 = mode == 2.0f ? 0.9922449f : 1.0f;
    const float got12 = bloom::crt_glitch_window(p, grey, f.data.data(), f.pitch, f.w, f.h, 64, 40, 0.3f).x;
    const float got13 = bloom::crt_glitch_window(p, grey, f.data.data(), f.pitch, f.w, f.h, 66, 40, 0.3f).x;
    const float got20 = bloom::crt_glitch_window(p, grey, f.data.data(), f.pitch, f.w, f.h, 80, 40, 0.3f).x;
    EXPECT_NEAR(got12, 0.5f * shade12, 2e-6f) << "mode " << mode;
    EXPECT_NEAR(got13, 0.5f * shade13, 2e-6f) << "mode " << mode;
    EXPECT_EQ(got20, 0.5f) << "mode " << mode;
  }
}

// The glass at time 0 over a grey 0.2 pixel of a 200 x 200 frame. The highlight
// is max(0, 1 - |u|)^3 x 0.25 r with u = gx cos(tilt) + gy sin(tilt). The room's
// reflection at the centre (radius 0, u 0, so v = 1 and wob = 1) is
// room = (0.35 + 0.65 (0.65 r1 + 0.35 r2)) x 0.22 m with r1, r2 in [0.5, 1):
// red + 1.045 room, green + 0.86 room, blue + 0.755 room. The reference layer
// adds m (0.1 + 0.9 min(1, radius)^2) times its colour; glare at the centre of a
// black pixel is q x 0.25 x 0.25 x (0.55 + 0.45 spot) with spot in [0.5, 1).
TEST(BloomGlass, HighlightRoomReferenceAndGlareWorkedByHand) {
  const B4 grey{0.2f, 0.2f, 0.2f, 1.0f};
  {
    KOVAGPUParams p = Neutral();
    p.reflectivity = 30.0f;
    // u = 0.5: 0.125 x 0.075.
    ExpectRGB(bloom::crt_glass(p, grey, 150, 100, 200, 200, 0.5f, 0.0f, 0.0f, nullptr, 0, 0, 0), 0.209375f, 0.209375f,
              0.209375f, 2e-6f, "highlight");
    // Tilted 90 degrees the highlight follows gy: at (0.5, 0) u is 0 (0.075 is
    // added), at (0, 0.5) u is 0.5.
    p.glassTilt = 90.0f;
    ExpectRGB(bloom::crt_glass(p, grey, 150, 100, 200, 200, 0.5f, 0.0f, 0.0f, nullptr, 0, 0, 0), 0.275f, 0.275f,
              0.275f, 2e-5f, "highlight tilted, u 0");
    ExpectRGB(bloom::crt_glass(p, grey, 100, 150, 200, 200, 0.0f, 0.5f, 0.0f, nullptr, 0, 0, 0), 0.209375f, 0.209375f,
              0.209375f, 2e-6f, "highlight tilted, u 0.5");
  }
  KOVAGPUParams p = Neutral();
  p.surfReflection = 100.0f;
  const B4 room = bloom::crt_glass(p, grey, 100, 100, 200, 200, 0.0f, 0.0f, 0.0f, nullptr, 0, 0, 0);
  const float share = (room.x - 0.2f) / 1.045f;
  EXPECT_GE(share, 0.22f * 0.675f - 1e-6f);
  EXPECT_LT(share, 0.22f);
  ExpectRGB(room, 0.2f + 1.045f * share, 0.2f + 0.86f * share, 0.2f + 0.755f * share, 2e-6f, "room");

  // The reference layer adds to the room: 0.1 m at the centre, m at a corner.
  const TestFrame ref = Flat(200, 200, 0.5f, 0.25f, 0.1f);
  p.surfReflection = 50.0f;
  for (const auto& [x, g, reach] : {std::tuple{100u, 0.0f, 0.1f}, std::tuple{0u, -1.0f, 1.0f}}) {
    p.hasRefLayer = 0.0f;
    const B4 bare = bloom::crt_glass(p, grey, x, x, 200, 200, g, g, 0.0f, ref.data.data(), ref.pitch, 200, 200);
    p.hasRefLayer = 1.0f;
    const B4 with = bloom::crt_glass(p, grey, x, x, 200, 200, g, g, 0.0f, ref.data.data(), ref.pitch, 200, 200);
    const float s = 0.5f * reach;
    ExpectRGB(B4{with.x - bare.x, with.y - bare.y, with.z - bare.z, 0}, 0.5f * s, 0.25f * s, 0.1f * s, 2e-6f,
              "reference layer");
  }

  p = Neutral();
  p.surfGlare = 100.0f;
  const B4 glare = bloom::crt_glass(p, B4{0, 0, 0, 1}, 100, 100, 200, 200, 0.0f, 0.0f, 0.0f, nullptr, 0, 0, 0);
  EXPECT_GE(glare.x, 0.0625f * 0.775f - 1e-6f);
  EXPECT_LT(glare.x, 0.0625f);
  ExpectRGB(glare, glare.x, glare.x, glare.x, 0.0f, "glare is grey");
}

// ---- whole passes on the stand-in

// Mode 1 takes the coverage as alpha; mode 2, or no mask, leaves alpha 1
// whatever the source's alpha.
TEST(BloomPass, AlphaIsTheMaskCoverageInModeOneElseOne) {
  TestFrame src = Flat(200, 200, 0.5f, 0.5f, 0.5f);
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 200; ++x) src.at(x, y)[3] = 0.25f;
  KOVAGPUParams p = Neutral();
  EXPECT_EQ(At(BloomStandIn(src, p), 195, 100).a, 1.0f);
  p.screenMaskEnabled = 1.0f, p.screenMaskShape = 1.0f, p.screenMaskScale = 90.0f, p.screenMaskMode = 1.0f;
  const RGBA edge = At(BloomStandIn(src, p), 195, 100);
  EXPECT_NEAR(edge.a, 0.0156480f, 2e-5f);
  EXPECT_NEAR(edge.g, 0.5f * 0.0156480f, 2e-4f);
  p.screenMaskMode = 2.0f;
  EXPECT_EQ(At(BloomStandIn(src, p), 195, 100).a, 1.0f);
}

TEST(BloomPass, GlitchHoldZeroDrawsNoWindow) {
  TestFrame src(64, 64, 64, 0.0f);
  for (uint32_t y = 0; y < 64; ++y)
    for (uint32_t x = 0; x < 64; ++x) SetRGBA(src, x, y, float(x) / 64.0f, float(y) / 64.0f, 0.3f, 1.0f);
  const TestFrame plain = BloomStandIn(src, Neutral());
  for (float mode : {1.0f, 2.0f, 3.0f, 4.0f}) {
    KOVAGPUParams p = Neutral();
    p.glitchIntensity = 100.0f, p.glitchMode = mode, p.glitchWinX0 = 0.2f, p.glitchWinX1 = 0.8f;
    p.glitchWinY0 = 0.3f, p.glitchWinY1 = 0.6f, p.glitchSrcScaleX = 1.0f, p.glitchSrcScaleY = 1.0f;
    p.glitchSrcOffX = 0.2f, p.glitchFrameIdx = 3.0f;
    EXPECT_EQ(BloomStandIn(src, p).data, plain.data) << "hold 0, mode " << mode;
    p.glitchHold = 2.0f;
    EXPECT_NE(BloomStandIn(src, p).data, plain.data) << "hold 2, mode " << mode;
  }
}

// Grain: 0.008 x (h - 0.5) + 0.004 x (h' - 0.5) reaches at most 0.006 times a luma
// weight at most 1; blue takes 1.1 of it.
TEST(BloomPass, GrainStaysWithinItsBounds) {
  TestFrame src(128, 96, 128, 0.0f);
  for (uint32_t y = 0; y < 96; ++y)
    for (uint32_t x = 0; x < 128; ++x)
      SetRGBA(src, x, y, 0.1f + 0.8f * float(x) / 128.0f, 0.9f - 0.8f * float(y) / 96.0f, 0.5f, 1.0f);
  KOVAGPUParams p = Neutral();
  p.timeValue = 7.0f, p.timeScale = 3.0f;
  const TestFrame out = BloomStandIn(src, p);
  float most[3] = {};
  for (uint32_t y = 0; y < 96; ++y)
    for (uint32_t x = 0; x < 128; ++x) {
      const RGBA a = At(src, x, y), b = At(out, x, y);
      most[0] = std::fmax(most[0], std::fabs(b.r - a.r));
      most[1] = std::fmax(most[1], std::fabs(b.g - a.g));
      most[2] = std::fmax(most[2], std::fabs(b.b - a.b));
    }
  EXPECT_LE(most[0], 0.006f);
  EXPECT_LE(most[1], 0.006f);
  EXPECT_LE(most[2], 0.0066f);
  EXPECT_GT(most[0], 0.003f);  // the grain is there
}

// ---- whole passes on PoCL and the stand-in

// PoCL's fast math against the strict stand-in: finite, a mean |difference| per
// value of at most 2e-3, and each value within 0.02 (a hash drawn at a cell edge
// may flip in the last bit of the position).
void ExpectFastNear(const TestFrame& fast, const TestFrame& strict, const char* what) {
  double sum = 0.0;
  size_t values = 0, far = 0;
  for (uint32_t y = 0; y < strict.h; ++y)
    for (uint32_t x = 0; x < strict.w; ++x)
      for (int c = 0; c < 4; ++c) {
        const float a = fast.data[(size_t(y) * fast.pitch + x) * 4 + c];
        const float b = strict.data[(size_t(y) * strict.pitch + x) * 4 + c];
        ASSERT_TRUE(Finite(a)) << what;
        sum += std::fabs(double(a) - double(b));
        far += std::fabs(a - b) > 0.02f;
        ++values;
      }
  EXPECT_LE(sum / double(values), 2e-3) << what;
  EXPECT_EQ(far, 0u) << what;
}

// With the seven spread fields at 0 only the pixel itself is read: a NaN canary
// around it does not reach it. With bloom on, the canary does.
TEST_F(StoredProgramTest, BloomReadsNoNeighbourWithoutSpread) {
  TestFrame src(5, 5, 7, std::nanf(""));
  SetRGBA(src, 2, 2, 0.3f, 0.5f, 0.7f, 1.0f);
  for (bool spread : {false, true}) {
    KOVAGPUParams p = Neutral();
    if (spread) p.bloom = 100.0f;
    TestFrame strict = BloomStandIn(src, p), fast(5, 5, 6, -9.0f);
    ASSERT_EQ(cl_->Run("KOVABloomCompositeKernel", 5, 5, Buf(src.data), ClNullBuffer{}, Buf(fast.data), src.pitch,
                       fast.pitch, 5u, 5u, 0, 0u, 0u, p),
              CL_SUCCESS);
    for (const TestFrame* out : {&strict, &fast}) {
      const RGBA c = At(*out, 2, 2);
      if (!spread) {
        EXPECT_NEAR(c.r, 0.3f, 0.0061f);
        EXPECT_NEAR(c.g, 0.5f, 0.0061f);
        EXPECT_NEAR(c.b, 0.7f, 0.0067f);
      } else {
        EXPECT_LT(c.g, 0.1f) << "the canary reaches the pixel once the beam spreads";
      }
    }
  }
}

// The reference layer is reflected only with hasRefLayer, a frame of some size
// and surface reflection; a null frame is legal on PoCL; non-finite values count as 0.
TEST_F(StoredProgramTest, BloomReferenceLayerOnlyUnderItsConditions) {
  const TestFrame src = Flat(16, 16, 0.2f, 0.2f, 0.2f);
  const TestFrame ref = Flat(8, 8, 0.9f, 0.9f, 0.9f);
  const TestFrame nanRef = Flat(8, 8, std::nanf(""), std::nanf(""), std::nanf(""));
  KOVAGPUParams p = Neutral();
  p.surfReflection = 50.0f;
  const TestFrame without = BloomStandIn(src, p, &ref);  // hasRefLayer 0
  p.hasRefLayer = 1.0f;
  const TestFrame with = BloomStandIn(src, p, &ref);
  // At the centre (glass and reference position 0): fresnel 0.1, s = 0.05, + 0.045.
  EXPECT_NEAR(At(with, 8, 8).g - At(without, 8, 8).g, 0.045f, 0.002f);
  EXPECT_EQ(BloomStandIn(src, p, nullptr).data, without.data) << "no frame";
  EXPECT_EQ(BloomStandIn(src, p, &nanRef).data, without.data) << "NaN frame";
  TestFrame empty = ref;
  empty.w = 0;
  EXPECT_EQ(BloomStandIn(src, p, &empty).data, without.data) << "width 0";
  // PoCL: a null reference with hasRefLayer set.
  TestFrame srcCopy = src, fast(16, 16, 17, -9.0f);
  ASSERT_EQ(cl_->Run("KOVABloomCompositeKernel", 16, 16, Buf(srcCopy.data), ClNullBuffer{}, Buf(fast.data),
                     srcCopy.pitch, fast.pitch, 16u, 16u, 0, 8u, 8u, p),
            CL_SUCCESS);
  ExpectFastNear(fast, without, "null reference on PoCL");
  // And a given one.
  TestFrame refCopy = ref;
  ASSERT_EQ(cl_->Run("KOVABloomCompositeKernel", 16, 16, Buf(srcCopy.data), Buf(refCopy.data), Buf(fast.data),
                     srcCopy.pitch, fast.pitch, 16u, 16u, refCopy.pitch, 8u, 8u, p),
            CL_SUCCESS);
  ExpectFastNear(fast, with, "reference on PoCL");
  // Without surface reflection nothing of the room or the reference shows.
  p.surfReflection = 0.0f;
  p.hasRefLayer = 0.0f;
  const TestFrame bare = BloomStandIn(src, p);
  p.hasRefLayer = 1.0f;
  EXPECT_EQ(BloomStandIn(src, p, &ref).data, bare.data);
}

// A zero-filled block is valid input: contrast 0 makes every channel 0.5, gain 0
// makes it 0, and the CRT gamma 0, held to its slider's 0.1, over the output
// gamma 0 taken as 0.001 raises 0 to the power 100: black, alpha 1.
TEST_F(StoredProgramTest, BloomZeroBlockIsFiniteBlack) {
  TestFrame src(32, 32, 32, 0.0f);
  for (uint32_t y = 0; y < 32; ++y)
    for (uint32_t x = 0; x < 32; ++x) SetRGBA(src, x, y, float(x) / 32.0f, float(y) / 32.0f, 0.5f, 0.5f);
  const KOVAGPUParams p{};
  TestFrame strict = BloomStandIn(src, p), fast(32, 32, 32, -9.0f);
  ASSERT_EQ(cl_->Run("KOVABloomCompositeKernel", 32, 32, Buf(src.data), ClNullBuffer{}, Buf(fast.data), src.pitch,
                     fast.pitch, 32u, 32u, 0, 0u, 0u, p),
            CL_SUCCESS);
  for (const TestFrame* out : {&strict, &fast})
    for (uint32_t y = 0; y < 32; ++y)
      for (uint32_t x = 0; x < 32; ++x) {
        const RGBA c = At(*out, x, y);
        ASSERT_TRUE(c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 1.0f)
            << x << ", " << y << ": " << c.r << " " << c.g << " " << c.b << " " << c.a;
      }
}

}  // namespace
}  // namespace kova
