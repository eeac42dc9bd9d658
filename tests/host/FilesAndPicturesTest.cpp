// The host's test picture, PNG files and JSON.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>

#include "HostTestSupport.h"
#include "host/HostError.h"
#include "host/Json.h"
#include "host/Png.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

// Each probe sits well inside its band or exactly on an edge that matters. With eight bars across
// 1920 pixels a bar is 240 wide, so x = 360 is the middle of the second. The line patterns are
// probed in neighbouring pairs, 648/649 and 1000/1001, which catches a shift by one pixel.
TEST(TestPicture, BandsAtKnownPlaces) {
  const RgbaImage p = MakeTestPicture();
  ASSERT_EQ(p.width, 1920);
  ASSERT_EQ(p.height, 1080);
  struct Case {
    int x, y;
    uint16_t r, g, b;
    const char* what;
  } cases[] = {
      {360, 216, 65535, 65535, 0, "yellow bar (second of eight)"},
      {0, 540, 0, 0, 0, "ramp starts black"},
      {1919, 540, 65535, 65535, 65535, "ramp ends white"},
      {100, 648, 65535, 65535, 65535, "1-pixel horizontal lines, even row"},
      {100, 649, 0, 0, 0, "1-pixel horizontal lines, odd row"},
      {1000, 700, 65535, 65535, 65535, "1-pixel vertical lines, even column"},
      {1001, 700, 0, 0, 0, "1-pixel vertical lines, odd column"},
      {960, 1000, 32768, 32768, 32768, "middle grey step"},
      {960, 86, 65535, 65535, 65535, "big circle, white over the magenta bar"},
  };
  for (const Case& c : cases) {
    const uint16_t* px = p.pixel(c.x, c.y);
    EXPECT_EQ(px[0], c.r) << c.what;
    EXPECT_EQ(px[1], c.g) << c.what;
    EXPECT_EQ(px[2], c.b) << c.what;
    EXPECT_EQ(px[3], 65535) << c.what;
  }
}

TEST(Png, RoundTripAtBothDepths) {
  test::TempDir dir;
  for (int bits : {8, 16}) {
    RgbaImage img(5, 3, bits);
    // The modulus is the number of values at that depth, so samples stay in range. At 8 bits 4099
    // leaves 3, giving 0, 3, 6 up to 177. At 16 bits sample 1 is 4099 = 0x1003, whose two bytes
    // differ, so a swapped byte order would show.
    for (size_t i = 0; i < img.samples.size(); ++i) img.samples[i] = uint16_t((i * 4099) % (img.full_scale() + 1u));
    const std::string path = dir.File("p" + std::to_string(bits) + ".png");
    WritePng(path, img);
    const RgbaImage back = ReadPng(path);
    EXPECT_EQ(back.bits, bits);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.samples, img.samples);
  }
}

// Interlaced files are read whole (their passes revisit every row); plain ones
// row by row. Both give the same picture: a 5x3 RGB file with sample i = 17 i,
// (wrapping at 256) read as RGBA with opaque alpha.
TEST(Png, ReadsInterlacedFiles) {
  test::TempDir dir;
  const std::string path = dir.File("adam7.png");
  std::vector<uint8_t> rgb(5 * 3 * 3);
  // The cast wraps: i = 15 gives 255, i = 16 gives 272 - 256 = 16, and the last, i = 44, gives 748
  // - 512 = 236.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(17 * i);
  {
    // The file is made with libpng directly to get Adam7 interlacing. It must be closed before
    // ReadPng opens it, or buffered bytes could still be missing on disk.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, 5, 3, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    // A row is 5 pixels of 3 bytes, hence 15. The pointers refer into rgb, which must stay
    // unchanged until the image is written; png_write_image runs the interlace passes over them
    // itself.
    for (int y = 0; y < 3; ++y) rows.push_back(rgb.data() + y * 15);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
  }
  const RgbaImage back = ReadPng(path);
  ASSERT_EQ(back.width, 5);
  ASSERT_EQ(back.height, 3);
  EXPECT_EQ(back.bits, 8);
  // Rebuilds the index in the RGB source from the position. Pixel (4, 2), channel 2 is (2 x 5 + 4)
  // x 3 + 2 = 44, so 236 is expected. Channel 3 has no source and must be 255.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(back.pixel(x, y)[c], c == 3 ? 255 : uint8_t(17 * ((y * 5 + x) * 3 + c))) << x << "," << y << " " << c;
}

// A file's declared size is held to the host's largest picture before anything
// is allocated for it.
TEST(Png, ReadsSidesUpToTheHostsLargestPicture) {
  test::TempDir dir;
  struct Case {
    int w, h;
    bool read;
  } cases[] = {{16384, 1, true}, {16385, 1, false}, {1, 16385, false}};
  // The limit of 16384 holds for width and height separately: one pixel more on either side is
  // refused, though the picture is only one pixel thick and tiny in memory.
  for (const Case& c : cases) {
    const std::string path = dir.File(std::to_string(c.w) + "x" + std::to_string(c.h) + ".png");
    WritePng(path, RgbaImage(c.w, c.h, 8));
    if (c.read) {
      EXPECT_EQ(ReadPng(path).width, c.w);
    } else {
      EXPECT_THROW(ReadPng(path), HostError) << path;
    }
  }
}

TEST(Json, WritesIntegersAsIntegersAndReadsBack) {
  Json doc = Json::Object();
  doc.Set("n", 595457u);
  doc.Set("f", 0.25);
  doc.Set("s", "a\"b\r");
  Json arr = Json::Array();
  arr.Push("bgra");
  arr.Push(nullptr);
  doc.Set("a", arr);
  // The compact form is compared as exact text, which also fixes that keys keep the order they
  // were set in. The default form is then parsed back, so both layouts are covered.
  const std::string text = doc.Dump(-1);
  EXPECT_EQ(text, R"({"n": 595457, "f": 0.25, "s": "a\"b\r", "a": ["bgra", null]})");
  const Json back = Json::Parse(doc.Dump());
  EXPECT_EQ(back["n"].AsInt(), 595457);
  EXPECT_EQ(back["f"].AsNumber(), 0.25);
  EXPECT_EQ(back["s"].AsString(), "a\"b\r");
  EXPECT_EQ(back["a"][0].AsString(), "bgra");
  EXPECT_TRUE(back["a"][1].is_null());
  EXPECT_THROW(Json::Parse("{\"x\": }"), std::runtime_error);
}

}  // namespace
}  // namespace kova::host
