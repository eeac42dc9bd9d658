// Digests of small frames through each pixel kernel: the frame's render context
// is built from the parameters as the frame driver builds it, then every pixel
// of the output goes through the 8-bit, 16-bit or float kernel. A change to any
// stage's order, formula or hash shows here without the module or the host.
// The digests are held in tests/data/kernel_digests.tsv, each named by its
// kernel and settings; scripts/update-render-digests.sh writes them anew after a
// deliberate change to the picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DigestFile.h"
#include "KernelFrameFixture.h"
#include "Sha256.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/kernels/RenderPixelFloat.h"

namespace kova {
namespace {

using kova_test::TestImage;

constexpr int32_t kW = 97, kH = 61;

// Colour bars over the top half, a grey ramp with a white box and a black line
// below: hard edges for the filters, flat areas for the masks and the noise.
void SourceColour(int32_t x, int32_t y, float rgb[3]) {
  static constexpr float kBars[8][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0},
                                        {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};
  if (y < kH / 2) {
    const float* bar = kBars[x * 8 / kW];
    for (int c = 0; c < 3; ++c) rgb[c] = 0.75f * bar[c];
    return;
  }
  float v = float(x) / float(kW - 1);
  if (x > 60 && x < 80 && y > 40 && y < 52) v = 1.0f;
  if (y == 55) v = 0.0f;
  rgb[0] = rgb[1] = rgb[2] = v;
}

struct KernelCase {
  const char* name;
  double seconds;
  kova_test::KernelSettings settings;
};

const std::vector<KernelCase>& Cases() {
  static const std::vector<KernelCase> cases = {
      {"defaults", 1.37, {}},
      {"faults",
       1.37,
       {{31, 60}, {135, 60}, {143, 60}, {144, 60}, {145, 40}, {137, 60}, {150, 10}, {153, 1.5}, {154, 50}, {170, 50}}},
      {"mask-dot", 1.37, {{15, 1}}},
      {"mask-slot", 1.37, {{15, 3}}},
      {"wire-glitch", 2.9, {{143, 80}, {135, 50}, {144, 30}, {145, 30}, {137, 80}, {139, 40}}},
      {"bend", 1.37, {{186, 4}, {187, 60}, {188, 10}, {189, 20}, {190, 30}}},
  };
  return cases;
}

// One frame at `depth` (8, 16 or 32) with the declared defaults and the case's
// settings, in an effect host; the digest of the output's pixel bytes.
std::string KernelDigest(const KernelCase& c, int depth) {
  kova_test::KernelFrame frame(kW, kH, depth, c.seconds, c.settings, SourceColour);
  KOVARenderContext* ctx = &frame.ctx;
  TestImage& output = frame.output;
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x) {
      if (depth == 8)
        RenderPixel8(ctx, x, y, nullptr, output.Row<PF_Pixel8>(y) + x);
      else if (depth == 16)
        RenderPixel16(ctx, x, y, nullptr, output.Row<PF_Pixel16>(y) + x);
      else
        RenderPixelFloat(ctx, x, y, nullptr, output.Row<PF_PixelFloat>(y) + x);
    }
  kova::test::Sha256 sha;
  sha.Add(output.bytes.data(), output.bytes.size());
  return sha.HexDigest();
}

TEST(KernelDigests, FixedFramesKeepTheirBytesThroughEveryKernel) {
  kova::test::NamedDigests computed;
  for (int depth : {8, 16, 32})
    for (const KernelCase& c : Cases())
      computed.push_back({std::string(depth == 8 ? "8bit-" : depth == 16 ? "16bit-" : "float-") + c.name,
                          KernelDigest(c, depth)});
  kova::test::CheckDigestFile(KOVA_TEST_DATA_DIR "/kernel_digests.tsv",
                              "SHA-256 of the output bytes of 97 x 61 frames through each pixel kernel "
                              "(see tests/engine/kernels/KernelDigestTest.cpp)",
                              computed);
}

}  // namespace
}  // namespace kova
