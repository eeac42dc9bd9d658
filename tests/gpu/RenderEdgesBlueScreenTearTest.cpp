// Three faults of the GPU picture, on PoCL and on the C++ stand-in: positions
// clamped to the frame read its last pixel, not past the right and bottom edge
// (render pass and the bloom-composite's tube-physics reads); the blue screen of
// a lost signal replaces the signal for every later read of the source; the sync
// tear draws once per output row, so a curved tube tears whole lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "TwoPassLooks.h"

namespace kova::mend {
#include "gpu/kernels/KOVA_KernelSupport.h"
#include "gpu/kernels/KOVA_KernelHelpers.h"
#include "gpu/kernels/KOVA_RenderPixel.h"
#include "gpu/kernels/KOVA_RenderGeometry.h"
#include "gpu/kernels/KOVA_RenderDecode.h"
#include "RenderFirstHalfProbe.h"
#include "RenderPositionProbe.h"
}  // namespace kova::mend

namespace kova {
namespace {

using test::At;
using test::Buf;
using test::ClNullBuffer;
using test::SetRGBA;
using test::StoredOpenCLProgram;
using test::StoredProgramTest;
using test::TestFrame;

// Both passes keep the picture: RGB at High quality, no curvature, opaque black
// edges, every fault off, time 0 (the block's own seconds, no time scale).
KOVAGPUParams PlainBlock() {
  KOVAGPUParams p = test::TwoPassBase();
  p.curvature = 0.0f, p.timeValue = 0.0f, p.timeScale = 0.0f, p.time = 0.0f, p.apl = 0.48f;
  return p;
}

TestFrame Flat(uint32_t w, uint32_t h, float v) {
  TestFrame f(w, h, int(w) + 3, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) SetRGBA(f, x, y, v, v, v, 1.0f);
  return f;
}

// 4-pixel stripes of saturated red and white, opaque.
TestFrame RedWhiteStripes(uint32_t w, uint32_t h) {
  TestFrame f(w, h, int(w) + 3, 0.0f);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float gb = (x / 4) % 2 == 0 ? 0.0f : 1.0f;
      SetRGBA(f, x, y, 1.0f, gb, gb, 1.0f);
    }
  return f;
}

// The stored program with the two probe kernels appended.
StoredOpenCLProgram* ProbeProgram() {
  std::stringstream text;
  for (const char* name : {"RenderFirstHalfProbe.h", "RenderPositionProbe.h"}) {
    std::ifstream in(std::filesystem::path(KOVA_SOURCE_DIR) / "tests" / "gpu" / name);
    text << "\n" << in.rdbuf();
  }
  return StoredOpenCLProgram::GetWithAppended(text.str());
}

// The first stages (position, geometry, sampling and decoding) on PoCL or, with
// a null program, on the stand-in.
TestFrame FirstHalf(StoredOpenCLProgram* cl, const TestFrame& src, const KOVAGPUParams& p) {
  TestFrame out(src.w, src.h, int(src.w) + 1, -9.0f);
  if (!cl) {
    mend::CpuKovaRenderFirstHalf(src.data.data(), out.data.data(), src.pitch, out.pitch, src.w, src.h, p);
    return out;
  }
  std::vector<float> in = src.data;
  EXPECT_EQ(cl->Run("KovaRenderFirstHalf", src.w, src.h, Buf(in), Buf(out.data), src.pitch, out.pitch, src.w, src.h, p),
            CL_SUCCESS);
  return out;
}

// The warped positions (nx in the first float of each pixel) on PoCL or the stand-in.
TestFrame Positions(StoredOpenCLProgram* cl, uint32_t w, uint32_t h, const KOVAGPUParams& p) {
  TestFrame out(w, h, int(w), -9.0f);
  if (!cl)
    mend::CpuKovaRenderPositionProbe(out.data.data(), out.pitch, w, h, p);
  else
    EXPECT_EQ(cl->Run("KovaRenderPositionProbe", w, h, Buf(out.data), out.pitch, w, h, p), CL_SUCCESS);
  return out;
}

// The render pass alone, or the bloom-composite pass alone, on PoCL or the stand-in.
TestFrame RenderPass(StoredOpenCLProgram* cl, const TestFrame& src, const KOVAGPUParams& p) {
  TestFrame out(src.w, src.h, int(src.w), -9.0f);
  if (!cl) {
    CpuKOVARenderKernel(src.data.data(), out.data.data(), src.pitch, out.pitch, src.w, src.h, p);
    return out;
  }
  std::vector<float> in = src.data;
  EXPECT_EQ(cl->Run("KOVARenderKernel", src.w, src.h, Buf(in), Buf(out.data), src.pitch, out.pitch, src.w, src.h, p),
            CL_SUCCESS);
  return out;
}
TestFrame BloomPass(StoredOpenCLProgram* cl, const TestFrame& src, const KOVAGPUParams& p) {
  TestFrame out(src.w, src.h, int(src.w), -9.0f);
  if (!cl) {
    CpuKOVABloomCompositeKernel(src.data.data(), nullptr, out.data.data(), src.pitch, out.pitch, src.w, src.h, 0, 0u,
                                0u, p);
    return out;
  }
  std::vector<float> in = src.data;
  EXPECT_EQ(cl->Run("KOVABloomCompositeKernel", src.w, src.h, Buf(in), ClNullBuffer{}, Buf(out.data), src.pitch,
                    out.pitch, src.w, src.h, 0, 0u, 0u, p),
            CL_SUCCESS);
  return out;
}

class RenderMends : public StoredProgramTest {
 protected:
  void SetUp() override {
    StoredProgramTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    probes_ = ProbeProgram();
    ASSERT_TRUE(probes_->built()) << probes_->log();
  }
  // The stand-in (null) and PoCL, with their names.
  std::vector<std::pair<const char*, StoredOpenCLProgram*>> Devices() const {
    return {{"stand-in", nullptr}, {"PoCL", probes_}};
  }
  StoredOpenCLProgram* probes_ = nullptr;
};

// A flat 0.5 source zoomed out (overscan -20: at 40 x 30 the border pixels sample
// at su, sv of about -0.09 and 1.09), edge mode 2: every edge clamps onto the
// frame's last pixel centre and reads 0.5, the right and bottom as the left and
// top (they read past the edge, black in edge mode 2, before the clamp held them).
TEST_F(RenderMends, PositionsPastEachEdgeReadTheLastPixel) {
  const TestFrame src = Flat(40, 30, 0.5f);
  KOVAGPUParams p = PlainBlock();
  p.overscan = -20.0f, p.edgeMode = 2.0f;
  const struct {
    const char* edge;
    bool column;
    uint32_t at;
  } edges[] = {{"left", true, 0}, {"right", true, 39}, {"top", false, 0}, {"bottom", false, 29}};
  for (const auto& [device, cl] : Devices()) {
    const TestFrame out = FirstHalf(cl, src, p);
    for (const auto& e : edges)
      for (uint32_t i = 0; i < (e.column ? src.h : src.w); ++i) {
        const test::RGBA c = e.column ? At(out, e.at, i) : At(out, i, e.at);
        ASSERT_NEAR(c.r, 0.5f, 1e-6f) << device << ", " << e.edge << " " << i;
        ASSERT_NEAR(c.g, 0.5f, 1e-6f) << device << ", " << e.edge << " " << i;
        ASSERT_NEAR(c.b, 0.5f, 1e-6f) << device << ", " << e.edge << " " << i;
      }
  }
}

// The bloom-composite's tube-physics reads sit at the pixel's centre held at the
// last pixel: on a flat 0.5 frame with the vertical bandwidth at 100 (0.65 of the
// colour and 0.35 of the reads 1.5 rows up and down), edge mode 2, the last column
// comes out as the middle column (within the phosphor grain), where a read at
// x = W - 0.5 lay past the edge and took 0.35 of black.
TEST_F(RenderMends, TubePhysicsReadsOfTheLastColumnStayInside) {
  const TestFrame src = Flat(32, 24, 0.5f);
  KOVAGPUParams p = PlainBlock();
  p.edgeMode = 2.0f, p.vertBandwidth = 100.0f;
  for (const auto& [device, cl] : Devices()) {
    const TestFrame out = BloomPass(cl, src, p);
    for (uint32_t y = 3; y + 3 < src.h; ++y)
      EXPECT_NEAR(At(out, 31, y).g, At(out, 16, y).g, 0.02f) << device << ", row " << y;
  }
}

// Wire strength 100 (the wire fully bad) with the blue screen on, at time 0, over
// red and white stripes, through the whole render pass for every connection: each
// pixel (but the left 3 %, where the line settles) is the blue field,
// (0.02, 0.05, 0.78) x (0.75 + 0.2 sin(2 pi 0.05 ny)), or grey snow where
// hash31(x, y, 0) > 0.82. The bandwidth blur, ringing, chroma filter and the rest
// read the blue field, so none of the stripes comes back.
TEST_F(RenderMends, BlueScreenKeepsItsColourThroughTheRenderPass) {
  const TestFrame src = RedWhiteStripes(48, 32);
  for (float conn : {1.0f, 2.0f, 3.0f, 4.0f}) {
    KOVAGPUParams p = PlainBlock();
    p.connType = conn, p.blueScreenEnable = 1.0f, p.wireStrength = 100.0f;
    for (const auto& [device, cl] : Devices()) {
      const TestFrame out = RenderPass(cl, src, p);
      int blue = 0, snow = 0;
      for (uint32_t y = 1; y + 1 < src.h; ++y) {
        const float ny = 2.0f * float(y) / float(src.h) - 1.0f;
        const float flicker = 0.75f + 0.20f * std::sin(6.28318f * 0.05f * ny);
        for (uint32_t x = 2; x + 1 < src.w; ++x) {
          const test::RGBA c = At(out, x, y);
          if (mend::hash31(float(x), float(y), 0.0f) > 0.82f) {
            ++snow;
            ASSERT_NEAR(c.r, c.g, 0.02f) << device << ", connection " << conn << " at " << x << ", " << y;
            ASSERT_NEAR(c.b, c.g, 0.02f) << device << ", connection " << conn << " at " << x << ", " << y;
          } else {
            ++blue;
            ASSERT_NEAR(c.r, 0.02f * flicker, 0.03f) << device << ", connection " << conn << " at " << x << ", " << y;
            ASSERT_NEAR(c.g, 0.05f * flicker, 0.03f) << device << ", connection " << conn << " at " << x << ", " << y;
            ASSERT_NEAR(c.b, 0.78f * flicker, 0.03f) << device << ", connection " << conn << " at " << x << ", " << y;
          }
        }
      }
      EXPECT_GT(blue, 4 * snow) << device << ", connection " << conn;
    }
  }
}

// A curved tube (curvature 40) with a strong sync tear, at twenty moments: the
// tear moves every pixel of a torn row by the same amount (its position less the
// position without the tear is one value per row), some rows tear, and PoCL and
// the stand-in tear the same rows. A draw from the warped ny, which varies along
// a row of a curved tube, tore single pixels.
TEST_F(RenderMends, SyncTearMovesWholeRowsOnACurvedTube) {
  constexpr uint32_t kW = 96, kH = 64;
  int torn = 0;
  for (int k = 0; k < 20; ++k) {
    KOVAGPUParams plain = PlainBlock();
    plain.curvature = 40.0f, plain.time = 0.1f * float(k), plain.tearDensity = 6.0f, plain.tearSpeed = 1.0f;
    KOVAGPUParams tear = plain;
    tear.tearStrength = 50.0f;
    std::vector<std::vector<bool>> rowsTorn;
    for (const auto& [device, cl] : Devices()) {
      const TestFrame a = Positions(cl, kW, kH, plain), b = Positions(cl, kW, kH, tear);
      std::vector<bool> rows(kH, false);
      for (uint32_t y = 0; y < kH; ++y) {
        const float first = b.data[size_t(y) * kW * 4] - a.data[size_t(y) * kW * 4];
        for (uint32_t x = 1; x < kW; ++x) {
          const size_t i = (size_t(y) * kW + x) * 4;
          ASSERT_NEAR(b.data[i] - a.data[i], first, 1e-6f) << device << ", t " << plain.time << ", row " << y << ", x " << x;
        }
        rows[y] = std::fabs(first) > 1e-6f;
        torn += rows[y];
      }
      rowsTorn.push_back(rows);
    }
    EXPECT_EQ(rowsTorn[0], rowsTorn[1]) << "the torn rows at t " << plain.time;
  }
  EXPECT_GT(torn, 0);
}

// ---- whole frames on PoCL

// The mean of channel G over columns x0..x1-1 of a w x h frame (B, G, R, A; pitch w).
float ColumnsMean(const std::vector<float>& f, uint32_t w, uint32_t h, uint32_t x0, uint32_t x1) {
  double sum = 0.0;
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = x0; x < x1; ++x) sum += f[(size_t(y) * w + x) * 4 + 1];
  return float(sum / double(h * (x1 - x0)));
}

// Curvature 40 and glitch mode 2 (the lines jump sideways by
// (hash31(floor(60 t), 2, 777) - 0.5)(0.8 + 0.5 gL) of the half width) at 1080p
// on a flat grey picture, at a moment of a strong jump to the right and one to
// the left: the right 40 columns are no darker than the left 40 by more than
// 10 %. Lines pushed past the right edge read its last column, as lines pushed
// past the left read column 0. (The left columns themselves are darker: the line
// settles over the first 3 % of its width.)
TEST_F(RenderMends, GlitchJumpOnACurvedTubeKeepsBothEdgesAlikeAt1080p) {
  constexpr uint32_t kW = 1920, kH = 1080;
  const TestFrame src = Flat(kW, kH, 0.5f);
  float moments[2] = {-1.0f, -1.0f};  // a jump right, a jump left
  for (int f = 0; f < 600 && (moments[0] < 0.0f || moments[1] < 0.0f); ++f) {
    const float jump = mend::hash31(float(f), 2.0f, 777.0f) - 0.5f;
    if (jump > 0.3f && moments[0] < 0.0f) moments[0] = (float(f) + 0.5f) / 60.0f;
    if (jump < -0.3f && moments[1] < 0.0f) moments[1] = (float(f) + 0.5f) / 60.0f;
  }
  for (float t : moments) {
    ASSERT_GE(t, 0.0f);
    KOVAGPUParams p = PlainBlock();
    p.curvature = 40.0f, p.glitchMode = 2.0f, p.glitchIntensity = 100.0f, p.time = t;
    std::vector<float> out;
    ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &out));
    const float left = ColumnsMean(out, kW, kH, 0, 40), right = ColumnsMean(out, kW, kH, kW - 40, kW);
    EXPECT_GE(right, 0.9f * left) << "t " << t << ": left " << left << ", right " << right;
  }
}

// Wire strength 100 with the blue screen on, both passes on PoCL and on the
// stand-in, red and white stripes on the default curved tube: the middle of the
// frame is blue (the mean blue at least 0.25 and 1.8 times the mean red and green).
TEST_F(RenderMends, BadWireTurnsTheMiddleOfTheFrameBlue) {
  const TestFrame src = RedWhiteStripes(320, 180);
  KOVAGPUParams p = test::TwoPassBase();
  p.blueScreenEnable = 1.0f, p.wireStrength = 100.0f;
  std::vector<float> pocl;
  ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &pocl));
  std::vector<float> standIn = test::TwoPassStandIn(src, p);
  for (const auto& [device, out] : {std::pair{"PoCL", &pocl}, std::pair{"stand-in", &standIn}}) {
    double sum[3] = {0, 0, 0};
    for (uint32_t y = 70; y < 110; ++y)
      for (uint32_t x = 140; x < 180; ++x)
        for (int c = 0; c < 3; ++c) sum[c] += (*out)[(size_t(y) * src.w + x) * 4 + c];  // B, G, R
    const double B = sum[0] / 1600.0, G = sum[1] / 1600.0, R = sum[2] / 1600.0;
    EXPECT_GE(B, 0.25) << device;
    EXPECT_GE(B, 1.8 * R) << device << ": " << R << " " << G << " " << B;
    EXPECT_GE(B, 1.8 * G) << device << ": " << R << " " << G << " " << B;
  }
}

}  // namespace
}  // namespace kova
