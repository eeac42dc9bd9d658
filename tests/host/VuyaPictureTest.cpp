// The host's own VUYA conversion of pictures (BT.709, full range), and the
// render command's --format choice.
#include <gtest/gtest.h>

#include <cstring>

#include "HostTestSupport.h"
#include "host/ImageConvert.h"
#include "host/Png.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

TEST(VuyaPicture, PicturesEncodeAndDecodeByBt709FullRange) {
  // White and pure red, alpha full.
  RgbaImage picture(2, 1, 8);
  const uint16_t white[4] = {255, 255, 255, 255}, red[4] = {255, 0, 0, 255};
  std::memcpy(picture.pixel(0, 0), white, sizeof white);
  std::memcpy(picture.pixel(1, 0), red, sizeof red);

  HostWorld vuya(2, 1, kFmtVUYA8);
  ImageToWorld(picture, vuya);
  // White: Y 1 -> 255, U = V = 0 -> 0.5 x 255 + 0.5 -> 128.
  // Red: Y 0.2126 -> 54.71 -> 54; U = -0.2126 / 1.8556 = -0.11457 -> 0.38543 x 255 + 0.5 -> 98;
  //      V = 0.7874 / 1.5748 = 0.5 -> 1.0 x 255 -> 255.
  const uint8_t bytes[8] = {128, 128, 255, 255, 255, 98, 54, 255};  // V U Y A
  EXPECT_EQ(std::memcmp(vuya.row(0), bytes, 8), 0);
  // Back: v = 127/255, u = -30/255, y = 54/255: R = y + 1.5748 v = 0.99608 -> 254;
  // B = y + 1.8556 u = -0.0065 -> 0; G = (y - 0.2126 R - 0.0722 B) / 0.7152 = 0.00066 -> 0.
  const RgbaImage back = WorldToImage(vuya, 8);
  const uint16_t whiteBack[4] = {255, 255, 255, 255}, redBack[4] = {254, 0, 0, 255};
  EXPECT_EQ(std::memcmp(back.pixel(0, 0), whiteBack, sizeof whiteBack), 0);
  EXPECT_EQ(std::memcmp(back.pixel(1, 0), redBack, sizeof redBack), 0);

  HostWorld vuyaF(2, 1, kFmtVUYA32);
  ImageToWorld(picture, vuyaF);
  float f[8];
  std::memcpy(f, vuyaF.row(0), sizeof f);
  EXPECT_FLOAT_EQ(f[4], 0.5f);        // V of red
  EXPECT_NEAR(f[5], -0.114572, 1e-6);  // U of red
  EXPECT_FLOAT_EQ(f[6], 0.2126f);     // Y of red
  EXPECT_EQ(f[0], 0.0f);
  EXPECT_FLOAT_EQ(f[2], 1.0f);
}

TEST(VuyaPicture, RenderFormatChoices) {
  test::TempDir dir;
  const std::string out = dir.File("v.png");
  const test::ExeResult ok =
      test::RunHostExe({"render", "--host", "premiere", "--format", "vuya", "--size", "24x16", "--out", out});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ReadPng(out).bits, 8);
  const test::ExeResult fl =
      test::RunHostExe({"render", "--host", "premiere", "--format", "BGaL", "--size", "24x16", "--out", out});
  ASSERT_EQ(fl.status, 0) << fl.err;
  EXPECT_EQ(ReadPng(out).bits, 16);
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"render", "--format", "bgra"},
        {"render", "--host", "premiere", "--format", "argb"},
        {"render", "--host", "premiere", "--format", "vuya", "--depth", "16"}})
    EXPECT_EQ(test::RunHostExe(bad).status, 2) << bad.back();
}

}  // namespace
}  // namespace kova::host
