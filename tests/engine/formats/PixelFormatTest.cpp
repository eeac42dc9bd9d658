// Format tags, working depths, the quantisers and the editing-host pixel codecs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/formats/PixelFormats.h"
#include "engine/formats/PremierePixel.h"
#include "engine/formats/Quantize.h"

namespace pixel_format_test {
namespace {

// Checks the fixed numbers that frame conversion relies on: tag values and depths, the 8-bit and
// 16-bit quantisers, BT.709 packing to bytes, and the single-pixel decoder and encoder. Expected
// values are written out by hand rather than computed with the code under test. The quantiser
// results recur in the packing and encoding cases, so a change in rounding shows up in several
// tests. The NaN here is an input in the tables and codec cases.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(PixelFormats, TagValuesAndByteOrder) {
  struct Case { uint32_t tag; uint32_t value; const char* text; uint32_t workingDepth; int32_t bytes; };
  // Text reads from the lowest byte up, so 0x62677261 is stored as 61 72 67 62, "argb". The
  // lookups give 8-bit ARGB and 4 bytes for tags that are not editing-host formats, which is why
  // ae16 and ae32 expect 4 here.
  const Case cases[] = {
      {kova::kFmtARGB8, 0x62677261u, "argb", kova::kFmtARGB8, 4},
      {kova::kFmtARGB16, 0x36316561u, "ae16", kova::kFmtARGB8, 4},  // not an editing-host tag
      {kova::kFmtARGB32, 0x32336561u, "ae32", kova::kFmtARGB8, 4},
      {kova::kFmtInvalid, 0x66646162u, "badf", kova::kFmtARGB8, 4},
      {kova::kFmtBGRA8, 0x61726762u, "bgra", kova::kFmtARGB8, 4},
      {kova::kFmtBGRA16, 0x61726742u, "Bgra", kova::kFmtARGB16, 8},
      {kova::kFmtBGRA32, 0x61724742u, "BGra", kova::kFmtARGB32, 16},
      {kova::kFmtBGRA32Linear, 0x4C614742u, "BGaL", kova::kFmtARGB32, 16},
      {kova::kFmtVUYA8, 0x61797576u, "vuya", kova::kFmtARGB8, 4},
      {kova::kFmtVUYA32, 0x61795556u, "VUya", kova::kFmtARGB32, 16},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.tag, c.value) << c.text;
    char bytes[4];
    std::memcpy(bytes, &c.tag, 4);  // the bytes in memory read as the tag
    EXPECT_EQ(std::string(bytes, 4), c.text);
    EXPECT_EQ(kova::PremiereWorkingDepth(c.tag), c.workingDepth) << c.text;
    EXPECT_EQ(kova::PremiereBytesPerPixel(c.tag), c.bytes) << c.text;
  }
  // Unlike the tags, this id spells its letters from the high byte down: 50 72 4D 72 is "PrMr".
  EXPECT_EQ(kova::kApplIdPremiere, 0x50724D72u);
  // Working depths have their own size lookup: ae16 is 8 bytes here, while PremiereBytesPerPixel
  // above gives 4 for the same value.
  EXPECT_EQ(kova::DepthBytesPerPixel(kova::kFmtARGB8), 4);
  EXPECT_EQ(kova::DepthBytesPerPixel(kova::kFmtARGB16), 8);
  EXPECT_EQ(kova::DepthBytesPerPixel(kova::kFmtARGB32), 16);
}

TEST(Quantize, RoundingAndCaps) {
  struct Case { float x; int q8, q16; };
  // Scale, add a half, truncate: 0.998 x 255 + 0.5 = 254.99 gives 254, and 0.998 x 32768 + 0.5 =
  // 32702.96 gives 32702. Full scale in 16 bits is 32768, not 65535. NaN ends at 0, as negatives
  // do.
  const Case cases[] = {
      {0.0f, 0, 0},           {0.5f, 128, 16384},     {1.0f, 255, 32768},      {1.0001f, 255, 32768},
      {2.0f, 255, 32768},     {-3.0f, 0, 0},          {kNaN, 0, 0},            {0.2f, 51, 6554},
      {0.998f, 254, 32702},   {0.25f, 64, 8192},      {1.0f / 3.0f, 85, 10923},
      {std::numeric_limits<float>::infinity(), 255, 32768},
      {-std::numeric_limits<float>::infinity(), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kova::Quantize8(c.x), c.q8) << c.x;
    EXPECT_EQ(kova::Quantize16(c.x), c.q16) << c.x;
  }
  EXPECT_EQ(kova::Expand8(51), 0.2f);
  EXPECT_EQ(kova::Expand16(16384), 0.5f);
  // Going from 8 to 16 bits passes through the 0..1 scale: 128 / 255 x 32768 = 16448.25, which
  // rounds to 16448.
  EXPECT_EQ(kova::Quantize16(kova::Expand8(128)), 16448);
}

TEST(Quantize, RoundTripsAreExact) {
  for (uint32_t v = 0; v <= 255; ++v) ASSERT_EQ(kova::Quantize8(kova::Expand8(v)), v);
  // The bound is inclusive because 32768 is itself a valid code, the one for 1.0.
  for (uint32_t v = 0; v <= 32768; ++v) ASSERT_EQ(kova::Quantize16(kova::Expand16(v)), v);
}

TEST(PackYUV709, Examples) {
  struct Case { float r, g, b; uint8_t v, u, y; };
  // Full-range bytes with chroma centred on 0.5. Pure red has Y = 0.2126, so y = 54.2 -> 54, u =
  // (0 - 0.2126) / 1.8556 + 0.5 = 0.3854 -> 98, and v reaches 1.0 -> 255.
  const Case cases[] = {
      {1, 1, 1, 128, 128, 255},  {1, 0, 0, 255, 98, 54},     {0, 1, 0, 12, 29, 182},
      {0, 0, 1, 116, 255, 18},   {0.5f, 0.25f, 0.75f, 154, 184, 87},
      {kNaN, 0.5f, 0.5f, 0, 0, 0},  // NaN reaches every byte through Y
      {-1, 2, 0.3f, 0, 0, 255},     // out of range: clamped per byte
  };
  for (const Case& c : cases) {
    // Alpha goes in as a finished byte and must come back untouched, whatever the colour does.
    const kova::PackedVUYA8 p = kova::PackYUV709(c.r, c.g, c.b, 200);
    EXPECT_EQ(p.v, c.v) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(p.u, c.u) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(p.y, c.y) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(p.a, 200);
  }
}

TEST(PremierePixel, Decode) {
  // Byte chroma is neutral at 128 / 255, not at 0.5. With 0.5 as the centre, white would pick up a
  // slight tint and these exact comparisons would fail.
  const uint8_t vuyaWhite[4] = {128, 128, 255, 255};
  kova::UnitRGBA c = kova::DecodePremierePixel(kova::kFmtVUYA8, vuyaWhite);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 1.0f);
  EXPECT_EQ(c.b, 1.0f);
  EXPECT_EQ(c.a, 1.0f);

  const uint8_t vuyaRed[4] = {255, 128, 128, 255};  // R = 128/255 + 127/255 x 1.5748
  c = kova::DecodePremierePixel(kova::kFmtVUYA8, vuyaRed);
  EXPECT_FLOAT_EQ(c.r, 1.2862730026245117f);
  EXPECT_FLOAT_EQ(c.g, 0.2688286304473877f);
  EXPECT_FLOAT_EQ(c.b, 0.501960813999176f);

  // Float chroma is signed and neutral at 0, so 0.5 is a strong offset: R = 0.5 + 0.5 x 1.5748 =
  // 1.2874.
  const float vuyaFloat[4] = {0.5f, 0.5f, 0.5f, 0.25f};
  c = kova::DecodePremierePixel(kova::kFmtVUYA32, vuyaFloat);
  EXPECT_FLOAT_EQ(c.r, 1.2874f);
  EXPECT_FLOAT_EQ(c.g, 0.1723f);
  EXPECT_FLOAT_EQ(c.b, 1.4278f);
  EXPECT_EQ(c.a, 0.25f);

  const float bgraFloat[4] = {0.1f, 0.2f, 1.5f, kNaN};  // as stored, unclamped
  for (uint32_t tag : {kova::kFmtBGRA32, kova::kFmtBGRA32Linear}) {
    c = kova::DecodePremierePixel(tag, bgraFloat);
    EXPECT_EQ(c.r, 1.5f);
    EXPECT_EQ(c.g, 0.2f);
    EXPECT_EQ(c.b, 0.1f);
    EXPECT_TRUE(std::isnan(c.a));
  }

  // Stored B, G, R, A and divided by 32768, so 8192 becomes 0.25 in blue.
  const uint16_t bgra16[4] = {8192, 16384, 32768, 0};
  c = kova::DecodePremierePixel(kova::kFmtBGRA16, bgra16);
  EXPECT_EQ(c.r, 1.0f);
  EXPECT_EQ(c.g, 0.5f);
  EXPECT_EQ(c.b, 0.25f);
  EXPECT_EQ(c.a, 0.0f);

  const uint8_t bgra8[4] = {51, 0, 255, 102};
  // An unlisted tag falls back to 8-bit B, G, R, A order. Even the ARGB tag is read that way, so
  // byte 0 (51) comes out as blue 0.2.
  for (uint32_t tag : {kova::kFmtBGRA8, kova::kFmtARGB8 /* any other tag */}) {
    c = kova::DecodePremierePixel(tag, bgra8);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.b, 0.2f);
    EXPECT_EQ(c.a, 0.4f);
  }
}

TEST(PremierePixel, Encode) {
  float f[4];
  // Arguments run R, G, B, A while memory runs B, G, R, A, hence the swapped indices below.
  kova::EncodePremierePixel(kova::kFmtBGRA32, 1.5f, -0.25f, 0.5f, 1.0f, f);  // unclamped
  EXPECT_EQ(f[0], 0.5f);
  EXPECT_EQ(f[1], -0.25f);
  EXPECT_EQ(f[2], 1.5f);
  EXPECT_EQ(f[3], 1.0f);

  uint16_t s[4];
  // Integer output goes through the quantiser: R 1.5 caps at 32768 and the NaN alpha becomes 0.
  kova::EncodePremierePixel(kova::kFmtBGRA16, 1.5f, 0.5f, 0.25f, kNaN, s);
  EXPECT_EQ(s[0], 8192);
  EXPECT_EQ(s[1], 16384);
  EXPECT_EQ(s[2], 32768);
  EXPECT_EQ(s[3], 0);

  // No 0.5 is added to float chroma: V = (0.5 - 0.33925) / 1.5748 = 0.10208.
  kova::EncodePremierePixel(kova::kFmtVUYA32, 0.5f, 0.25f, 0.75f, 0.5f, f);
  EXPECT_FLOAT_EQ(f[0], 0.1020764708518982f);   // V
  EXPECT_FLOAT_EQ(f[1], 0.22135698795318604f);  // U
  EXPECT_FLOAT_EQ(f[2], 0.33924996852874756f);  // Y
  EXPECT_EQ(f[3], 0.5f);

  uint8_t b[4];
  // Same red as in the packing table, but alpha arrives as a float here and is quantised: 0.5 ->
  // 128.
  kova::EncodePremierePixel(kova::kFmtVUYA8, 1.0f, 0.0f, 0.0f, 0.5f, b);
  EXPECT_EQ(b[0], 255);
  EXPECT_EQ(b[1], 98);
  EXPECT_EQ(b[2], 54);
  EXPECT_EQ(b[3], 128);

  // The encoder shares the decoder's fallback, so an invalid tag still writes four B, G, R, A
  // bytes.
  for (uint32_t tag : {kova::kFmtBGRA8, kova::kFmtInvalid}) {
    kova::EncodePremierePixel(tag, 1.2f, 0.2f, -1.0f, 0.5f, b);
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 51);
    EXPECT_EQ(b[2], 255);
    EXPECT_EQ(b[3], 128);
  }
}

}  // namespace
}  // namespace pixel_format_test
