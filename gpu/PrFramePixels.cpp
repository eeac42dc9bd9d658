/*
 * Converts rows of float or half pixels to the 8-bit picture and back, one channel at a time. Both
 * directions use the same mirrored index, so a channel returns to the place it came from. Half
 * values pass through float on the way in and are cut down from float on the way out.
 */
#include "gpu/PrFramePixels.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "engine/base/FloatToInt.h"

namespace kova {

float HalfToFloat(uint16_t h) {
  const uint32_t sign = uint32_t(h & 0x8000u) << 16;
  const uint32_t exponent = (h >> 10) & 0x1Fu;
  uint32_t mantissa = h & 0x3FFu;
  // The all-ones exponent is widened from 5 bits to 8, keeping infinities and NaNs what they are.
  if (exponent == 0x1Fu) return std::bit_cast<float>(sign | 0x7F800000u | (mantissa << 13));
  if (exponent == 0) {
    if (mantissa == 0) return std::bit_cast<float>(sign);
    // A subnormal: shift until the leading bit stands where the implicit one
    // would, lowering the exponent (from the smallest normal's 1) per shift.
    int32_t normalised = 1;
    while (!(mantissa & 0x400u)) {
      mantissa <<= 1;
      --normalised;
    }
    // The smallest half, 0x0001, takes ten shifts, so `normalised` is -9 and the float exponent
    // 103: 2^(103 - 127) = 2^-24.
    return std::bit_cast<float>(sign | (uint32_t(normalised + 112) << 23) | ((mantissa & 0x3FFu) << 13));
  }
  // The added constant is 112 << 23, the difference of the exponent biases 127 and 15: 0x3C00
  // becomes 0x3F800000, which is 1.0.
  return std::bit_cast<float>(sign | ((uint32_t(h & 0x7FFFu) << 13) + 0x38000000u));
}

uint16_t FloatToHalfTruncate(float v) {
  const uint32_t bits = std::bit_cast<uint32_t>(v);
  const uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
  const uint32_t exponent = (bits >> 23) & 0xFFu;
  // Unbiased exponent above 15 (2^16 and beyond), infinity and NaN.
  if (exponent > 127u + 15u) return uint16_t(sign | 0x7C00u);
  // The subtraction of 112 below relies on this test: it keeps the half exponent at 1 or more.
  if (exponent < 127u - 14u) return sign;
  return uint16_t(sign | ((exponent - 112u) << 10) | ((bits & 0x7FFFFFu) >> 13));
}

uint8_t FrameChannelToByte(float v) {
  // Written as a negated comparison so that NaN, which compares false, also gives 0.
  if (!(v > 0.0f)) return 0;
  // 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.5, truncated to 255.
  return uint8_t(TruncClamped(std::fmin(v, 1.0f) * 255.0f + 0.5f, 255));
}

namespace {

float FrameChannel(const uint8_t* row, uint32_t index, bool half) {
  if (half) {
    uint16_t h;
    // memcpy reads the value without requiring the row to be aligned for its type.
    std::memcpy(&h, row + 2u * size_t(index), sizeof h);
    return HalfToFloat(h);
  }
  float f;
  std::memcpy(&f, row + 4u * size_t(index), sizeof f);
  return f;
}

}  // namespace

void UnpackFrameToARGB8(const void* src, uint64_t srcRowBytes, bool half, uint32_t width, uint32_t height,
                        uint8_t* dst) {
  const auto* rows = static_cast<const uint8_t*>(src);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = rows + uint64_t(y) * srcRowBytes;
    uint8_t* out = dst + uint64_t(y) * 4u * width;
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t c = 0; c < 4; ++c) out[4u * x + 3u - c] = FrameChannelToByte(FrameChannel(row, 4u * x + c, half));
  }
}

void RepackARGB8ToFrame(const uint8_t* src, uint32_t width, uint32_t height, bool half, void* dst,
                        uint64_t dstRowBytes) {
  auto* rows = static_cast<uint8_t*>(dst);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* in = src + uint64_t(y) * 4u * width;
    uint8_t* row = rows + uint64_t(y) * dstRowBytes;
    for (uint32_t x = 0; x < width; ++x)
      for (uint32_t c = 0; c < 4; ++c) {
        // Index 3 - c reverses the four bytes: B, c = 0, comes from byte 3 and A, c = 3, from byte
        // 0.
        const float v = float(in[4u * x + 3u - c]) / 255.0f;
        if (half) {
          const uint16_t h = FloatToHalfTruncate(v);
          std::memcpy(row + 2u * (4u * size_t(x) + c), &h, sizeof h);
        } else {
          std::memcpy(row + 4u * (4u * size_t(x) + c), &v, sizeof v);
        }
      }
  }
}

}  // namespace kova
