/*
 * Reads images of three pixel depths and turns them into 8-bit pixels or into a verdict on whether
 * they are blank. Where the depth is unknown, GuessWorldPixelFormat supplies a tag first, then the
 * row pitch is checked against it, and pixels are read after that, through PixelAsBytes for
 * conversions or EverySample for the blank tests. Images that are drawn into must be 8-bit. An
 * unusable image is no error: the blank tests answer true, WorldToDib leaves an empty bitmap and
 * the drawing functions leave the destination as it was.
 */
#include "presets/LibraryPreviewImages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/formats/PixelDepth.h"
#include "engine/formats/Quantize.h"
#include "engine/formats/WorldAccess.h"
#include "platform/ae/FourCC.h"
#include "platform/ae/SuiteHandler.h"

namespace kova {
namespace {

// Pixels, and a row pitch that holds the width at `tag`.
bool PreviewImageUsable(const PF_EffectWorld* image, uint32_t tag) {
  return PreviewImageHasPixels(image) && RowsHold(*image, image->width, PreviewBytesPerPixel(tag));
}

// White is 32768 here, and adding 16384, half of the divisor 2^15, rounds to nearest: 16384 gives
// 128 and 32768 gives 255. Without the cap, 65535 would come to 510 and wrap to 254 in the byte.
uint8_t ByteOf16(uint16_t c) { return uint8_t((uint32_t(std::min<uint16_t>(c, 32768)) * 255u + 16384u) >> 15); }

// One source pixel as 8-bit A, R, G, B.
void PixelAsBytes(const PF_EffectWorld& w, uint32_t tag, int32_t x, int32_t y, uint8_t out[4]) {
  if (tag == kFmtARGB32) {
    const float* p = WorldPixel<float>(w, x, y);
    for (int c = 0; c < 4; ++c) out[c] = Quantize8(p[c]);
  } else if (tag == kFmtARGB16) {
    const uint16_t* p = WorldPixel<uint16_t>(w, x, y);
    for (int c = 0; c < 4; ++c) out[c] = ByteOf16(p[c]);
  } else {
    std::memcpy(out, WorldPixel<uint8_t>(w, x, y), 4);
  }
}

// Calls test(pixel channels as float) on each sample of the grid; stops with
// false as soon as one sample fails it.
template <typename Test>
bool EverySample(const PF_InData* in_data, const PF_EffectWorld* image, Test test) {
  const uint32_t tag = GuessWorldPixelFormat(in_data, image);
  if (!PreviewImageUsable(image, tag)) return true;
  const int32_t rows = PreviewSampleCount(image->height), columns = PreviewSampleCount(image->width);
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t y = PreviewSampleIndex(r, image->height);
    for (int32_t c = 0; c < columns; ++c) {
      const int32_t x = PreviewSampleIndex(c, image->width);
      float v[4];
      if (tag == kFmtARGB32) {
        std::memcpy(v, WorldPixel<float>(*image, x, y), sizeof v);
      } else if (tag == kFmtARGB16) {
        const uint16_t* p = WorldPixel<uint16_t>(*image, x, y);
        for (int k = 0; k < 4; ++k) v[k] = float(p[k]);
      } else {
        const uint8_t* p = WorldPixel<uint8_t>(*image, x, y);
        for (int k = 0; k < 4; ++k) v[k] = float(p[k]);
      }
      // The channels keep the scale of their depth (16-bit white arrives as 32768), so the test
      // gets the tag to choose its threshold.
      if (!test(tag, v)) return false;
    }
  }
  return true;
}

// The test card's channel byte: 0 below 0, else the rounded value capped at 255.
uint8_t CardByte(double v) {
  if (v < 0.0) return 0;
  // Capping before the multiplication keeps the product within 255.5; 0.95 becomes 242.75 and
  // truncates to 242.
  return uint8_t(TruncClamped(std::min(v, 1.0) * 255.0 + 0.5, 255));
}

struct CardColour {
  double r, g, b;
};
// From left to right: white, yellow, cyan, green, magenta, red.
constexpr CardColour kCardBars[6] = {{0.95, 0.95, 0.95}, {0.95, 0.95, 0.12}, {0.12, 0.95, 0.95},
                                     {0.12, 0.95, 0.12}, {0.95, 0.12, 0.95}, {0.95, 0.12, 0.12}};

}  // namespace

bool PreviewImageHasPixels(const PF_EffectWorld* image) {
  return image && image->data && image->width > 0 && image->height > 0 && image->rowbytes > 0;
}

bool PreviewImageHoldsPixels(const PF_InData* in_data, const PF_EffectWorld* image) {
  return PreviewImageHasPixels(image) && PreviewImageUsable(image, GuessWorldPixelFormat(in_data, image));
}

int32_t PreviewBytesPerPixel(uint32_t tag) {
  return WithDepth(tag, [](auto depth) { return decltype(depth)::kBytesPerPixel; });
}

int32_t PreviewSampleCount(int32_t n) { return n <= 0 ? 0 : std::min<int32_t>(n, 8); }

int32_t PreviewSampleIndex(int32_t k, int32_t n) {
  if (n <= 1) return 0;
  // Spreads the samples from the first pixel to the last: for n = 100, k = 1 gives 99 / 7 = 14 and
  // k = 7 gives 99. With 8 pixels or fewer the divisor is n - 1, so each pixel is sampled once.
  // The product is taken in 64 bits because 7 x (n - 1) can exceed 32 bits.
  return int32_t(int64_t(k) * int64_t(n - 1) / int64_t(std::min<int32_t>(n - 1, 7)));
}

uint32_t GuessWorldPixelFormat(const PF_InData* in_data, const PF_EffectWorld* image) {
  if (!image || image->width <= 0 || image->rowbytes <= 0) return kFmtARGB8;
  if (in_data) {
    ScopedSuite<PF_WorldSuite2> worlds(in_data->pica_basicP, kPFWorldSuite, kPFWorldSuiteVersion2);
    if (worlds && worlds->PF_GetPixelFormat) {
      PF_PixelFormat format = kFmtARGB8;
      worlds->PF_GetPixelFormat(image, &format);
      // An 'argb' answer is not final, since it is also the preset value that remains when the
      // call writes nothing; the layout below then decides.
      if (format != kFmtARGB8) return format;
    }
  }
  const int64_t a = std::max<int64_t>(1, image->width);
  // The widest depth is tested first, as a pitch that passes for 16 bytes also passes for 8. At
  // width 100, a pitch of 1600 gives 'ae32' and 800 gives 'ae16'.
  if (int64_t(image->rowbytes) >= 16 * a) return kFmtARGB32;
  if ((image->world_flags & PF_WorldFlag_DEEP) || int64_t(image->rowbytes) >= 8 * a) return kFmtARGB16;
  return kFmtARGB8;
}

void WorldToDib(const PF_InData* in_data, const PF_EffectWorld* image, BITMAPINFO* header,
                std::vector<uint8_t>* pixels, int* width, int* height) {
  // Clearing comes before the checks, so a caller never keeps an old picture after an early
  // return.
  if (pixels) pixels->clear();
  if (width) *width = 0;
  if (height) *height = 0;
  if (header) *header = BITMAPINFO{};
  if (!in_data || !image || !header || !pixels) return;
  const uint32_t tag = GuessWorldPixelFormat(in_data, image);
  if (!PreviewImageUsable(image, tag)) return;
  const int32_t w = image->width, h = image->height;
  header->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header->bmiHeader.biWidth = w;
  // A negative height marks the rows as top-down, the order in which they are written below.
  header->bmiHeader.biHeight = -h;
  header->bmiHeader.biPlanes = 1;
  header->bmiHeader.biBitCount = 32;
  header->bmiHeader.biCompression = BI_RGB;
  // Rows of 4-byte pixels already end on the 4-byte boundary a bitmap requires, so no padding is
  // added.
  pixels->resize(size_t(int64_t(w) * int64_t(h) * 4));
  uint8_t* out = pixels->data();
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x, out += 4) {
      uint8_t argb[4];
      PixelAsBytes(*image, tag, x, y, argb);
      // Reverses the A, R, G, B order of the source into the B, G, R, A order of a 32-bit bitmap.
      out[0] = argb[3];
      out[1] = argb[2];
      out[2] = argb[1];
      out[3] = argb[0];
    }
  if (width) *width = w;
  if (height) *height = h;
}

void DrawTestCard(PF_EffectWorld* image) {
  if (!PreviewImageUsable(image, kFmtARGB8)) return;
  const int32_t n = image->height, m = image->width;
  for (int32_t i = 0; i < n; ++i) {
    // A single row or column would divide by zero, so it takes position 0.
    const double y = n < 2 ? 0.0 : double(i) / double(n - 1);
    uint8_t* row = WorldRow(*image, i);
    for (int32_t j = 0; j < m; ++j) {
      const double x = m < 2 ? 0.0 : double(j) / double(m - 1);
      // A Gaussian centred at (0.52, 0.48); the larger factor on y makes it fall off faster
      // vertically.
      const double blob = std::exp(-((x - 0.52) * (x - 0.52) * 18.0 + (y - 0.48) * (y - 0.48) * 42.0));
      double r = (1.0 - y) * 0.55 + 0.1 + x * 0.18 + blob * 0.3;
      double g = (1.0 - x) * 0.3 + 0.08 + (1.0 - y) * 0.1 + blob * 0.18;
      double b = x * 0.55 + 0.14 + y * 0.12 + blob * 0.08;
      if (i < n / 5) {
        // The last column has x = 1, which gives index 6, so the clamp keeps it on the sixth bar.
        const CardColour& bar = kCardBars[std::clamp(TruncToInt32(6.0 * x), 0, 5)];
        r = 0.75 * bar.r + 0.25 * r;
        g = 0.75 * bar.g + 0.25 * g;
        b = 0.75 * bar.b + 0.25 * b;
      }
      if ((i / 6) % 2 == 0) {
        r *= 0.92;
        g *= 0.92;
        b *= 0.92;
      }
      uint8_t* p = row + int64_t(j) * 4;
      p[0] = 255;
      p[1] = CardByte(r);
      p[2] = CardByte(g);
      p[3] = CardByte(b);
    }
  }
}

void DownscaleWorldNearest(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst) {
  if (!PreviewImageUsable(dst, kFmtARGB8)) return;
  const uint32_t tag = GuessWorldPixelFormat(in_data, src);
  if (!PreviewImageUsable(src, tag)) return;
  for (int32_t i = 0; i < dst->height; ++i) {
    // Since i stays below the destination height, the result stays below the source height: from
    // 1080 rows to 540, row 539 reads row 1078.
    const int32_t sy = int32_t(int64_t(i) * src->height / dst->height);
    uint8_t* row = WorldRow(*dst, i);
    for (int32_t j = 0; j < dst->width; ++j) {
      const int32_t sx = int32_t(int64_t(j) * src->width / dst->width);
      PixelAsBytes(*src, tag, sx, sy, row + int64_t(j) * 4);
    }
  }
}

bool IsNearBlackWorld(const PF_InData* in_data, const PF_EffectWorld* image) {
  return EverySample(in_data, image, [](uint32_t tag, const float v[4]) {
    const float limit = tag == kFmtARGB32 ? 0.005f : tag == kFmtARGB16 ? 256.0f : 1.0f;
    // Alpha, v[0], is left out, so opaque black counts as near black.
    return !(v[1] > limit || v[2] > limit || v[3] > limit);
  });
}

bool IsZeroWorld(const PF_InData* in_data, const PF_EffectWorld* image) {
  return EverySample(in_data, image, [](uint32_t tag, const float v[4]) {
    for (int k = 0; k < 4; ++k) {
      // Alpha counts here, so opaque black is not zero. Only float channels can be negative and
      // need the magnitude.
      if (tag == kFmtARGB32 ? std::fabs(v[k]) > 0.0001f : v[k] > (tag == kFmtARGB16 ? 1.0f : 0.0f)) return false;
    }
    return true;
  });
}

}  // namespace kova
