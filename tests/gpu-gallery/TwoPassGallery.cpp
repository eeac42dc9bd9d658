// Not a test: the gallery of the final looks, a program of its own that
// scripts/gpu-gallery.sh builds and runs (it is no part of the test programs).
// For each look of the final table, one PNG of three
// panels side by side: both passes on PoCL, on the stand-in, and the CPU float
// kernel rendering the same block. KOVA_GPU_GALLERY_DIR names the folder;
// KOVA_GPU_GALLERY_PHOTO an input PNG (else tests/data/photos/coffee.png).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "StoredProgramFixture.h"
#include "TestImage.h"
#include "TwoPassLooks.h"
#include "engine/frame/CPURenderFromGPUParams.h"
#include "engine/base/FloatToInt.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "host/Png.h"

namespace kova {
namespace {

using test::StoredProgramTest;
using test::TestFrame;

TestFrame FromPng(const host::RgbaImage& img) {
  TestFrame f(uint32_t(img.width), uint32_t(img.height), img.width, 0.0f);
  const float scale = 1.0f / float(img.full_scale());
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x) {
      const uint16_t* s = img.pixel(x, y);
      float* d = f.at(uint32_t(x), uint32_t(y));
      d[0] = float(s[2]) * scale, d[1] = float(s[1]) * scale, d[2] = float(s[0]) * scale, d[3] = float(s[3]) * scale;
    }
  return f;
}

// Panel `i` of the sheet from a (B, G, R, A) frame of w x h, pitch w, shown opaque.
void Paste(host::RgbaImage& sheet, int i, const std::vector<float>& f, uint32_t w, uint32_t h) {
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const float* s = &f[(size_t(y) * w + x) * 4];
      uint16_t* d = sheet.pixel(int(i * (w + 4) + x), int(y));
      d[0] = uint16_t(TruncClamped(double(s[2]) * 255.0 + 0.5, 255));
      d[1] = uint16_t(TruncClamped(double(s[1]) * 255.0 + 0.5, 255));
      d[2] = uint16_t(TruncClamped(double(s[0]) * 255.0 + 0.5, 255));
      d[3] = 255;
    }
}

TEST_F(StoredProgramTest, WritesTheFinalLooks) {
  const char* dir = std::getenv("KOVA_GPU_GALLERY_DIR");
  ASSERT_NE(dir, nullptr) << "set KOVA_GPU_GALLERY_DIR";
  const char* photo = std::getenv("KOVA_GPU_GALLERY_PHOTO");
  const TestFrame src = FromPng(host::ReadPng(photo ? photo : KOVA_TEST_DATA_DIR "/photos/coffee.png"));
  int index = 0;
  for (const test::TwoPassLook& look : test::FinalLooks()) {
    KOVAGPUParams p = test::TwoPassBase();
    look.set(p);
    std::vector<float> fast;
    ASSERT_TRUE(test::TwoPassOpenCL(cl_, src, p, &fast, &src)) << look.name;
    host::RgbaImage sheet(int(src.w) * 3 + 8, int(src.h), 8);
    Paste(sheet, 0, fast, src.w, src.h);
    Paste(sheet, 1, test::TwoPassStandIn(src, p, &src), src.w, src.h);
    Paste(sheet, 2, test::CpuFloatFrame(src, p), src.w, src.h);
    std::string name = look.name;
    for (char& c : name)
      if (c == ' ') c = '-';
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", ++index);
    host::WritePng(std::string(dir) + "/" + prefix + name + ".png", sheet);
  }
}

}  // namespace
}  // namespace kova
