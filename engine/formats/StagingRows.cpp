/*
 * Moves rows of pixels between host images and staging buffers by reversing the four channels of
 * each pixel. The public functions only pick channel types and a per-channel conversion for one
 * shared row loop, which handles pitches, empty input and the leftover pixels.
 */
#include "engine/formats/StagingRows.h"

#include <cstring>

#include "engine/base/FloatToInt.h"

namespace kova {

// int(min(1, max(0, x)) * 255): the product in single precision, truncated into
// 0..255 (NaN and negatives 0).
uint8_t StagingByte(float x) { return uint8_t(TruncClamped(x * 255.0f, 255)); }

namespace {

inline float StagingFloat(uint8_t v) { return float(v) * 0.003921569f; }
// Float channels pass unchanged, so values outside 0..1 and NaN survive float-to-float copies.
inline float SameFloat(float v) { return v; }

// One pixel: four channels of type In to four of type Out, order reversed.
template <typename In, typename Out, Out (*Convert)(In)>
inline void ReversePixel(const uint8_t* s, uint8_t* d) {
  In in[4];
  // The whole pixel is read before its destination is written, so a float-to-float pass also works
  // with the same buffer and pitch on both sides.
  std::memcpy(in, s, sizeof in);
  // A, R, G, B becomes B, G, R, A, and a second reversal restores it, which is why one template
  // serves both directions.
  const Out out[4] = {Convert(in[3]), Convert(in[2]), Convert(in[1]), Convert(in[0])};
  std::memcpy(d, out, sizeof out);
}

// Rows converted four pixels at a step, then the remainder one at a time.
template <typename In, typename Out, Out (*Convert)(In)>
void ReverseRows(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width, int32_t height) {
  // The pitches are not checked here: each must span width x 4 channels of its own side's type.
  if (!src || !dst || width <= 0 || height <= 0) return;
  constexpr int64_t kIn = 4 * sizeof(In), kOut = 4 * sizeof(Out);
  for (int32_t y = 0; y < height; ++y) {
    // The offset is a signed 64-bit product, so a large image does not wrap it.
    const uint8_t* s = static_cast<const uint8_t*>(src) + int64_t(y) * srcPitch;
    uint8_t* d = static_cast<uint8_t*>(dst) + int64_t(y) * dstPitch;
    int32_t x = 0;
    // A width of 10 takes two steps for pixels 0 to 7 and leaves 8 and 9 to the loop below. Both
    // loops call the same conversion, so the split does not affect the values.
    for (; x + 4 <= width; x += 4) {
      ReversePixel<In, Out, Convert>(s + (x + 0) * kIn, d + (x + 0) * kOut);
      ReversePixel<In, Out, Convert>(s + (x + 1) * kIn, d + (x + 1) * kOut);
      ReversePixel<In, Out, Convert>(s + (x + 2) * kIn, d + (x + 2) * kOut);
      ReversePixel<In, Out, Convert>(s + (x + 3) * kIn, d + (x + 3) * kOut);
    }
    for (; x < width; ++x) ReversePixel<In, Out, Convert>(s + x * kIn, d + x * kOut);
  }
}

}  // namespace

void ConvertARGB8ToBGRAFloat(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                             int32_t height) {
  ReverseRows<uint8_t, float, StagingFloat>(src, srcPitch, dst, dstPitch, width, height);
}
void ConvertARGBFloatToBGRAFloat(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                                 int32_t height) {
  ReverseRows<float, float, SameFloat>(src, srcPitch, dst, dstPitch, width, height);
}
void ConvertBGRAFloatToARGBFloat(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                                 int32_t height) {
  // The same instantiation as ConvertARGBFloatToBGRAFloat; only the meaning of the two sides
  // differs.
  ReverseRows<float, float, SameFloat>(src, srcPitch, dst, dstPitch, width, height);
}
void ConvertBGRAFloatToARGB8(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                             int32_t height) {
  // The conversion truncates, so 0.5 becomes int(127.5) = 127.
  ReverseRows<float, uint8_t, StagingByte>(src, srcPitch, dst, dstPitch, width, height);
}
void ConvertARGBFloatToBGRA8(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                             int32_t height) {
  ReverseRows<float, uint8_t, StagingByte>(src, srcPitch, dst, dstPitch, width, height);
}

}  // namespace kova
