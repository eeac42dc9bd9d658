/*
 * Converts one editing-host pixel to unit-scale R, G, B, A and back, choosing the memory layout
 * from the tag. Decoding and encoding test the tags in the same order and end in the same 8-bit
 * BGRA fallback, so the two stay in step only if a new layout is added to both. The VUYA branches
 * pass through the BT.709 pair, while the BGRA ones just reorder and rescale.
 */
#include "engine/formats/PremierePixel.h"

#include <cstring>

#include "engine/formats/PixelFormats.h"
#include "engine/formats/Quantize.h"

namespace kova {

Yuv709 RgbToYuv709(float r, float g, float b) {
  const float y = (g * 0.7152f + r * 0.2126f) + b * 0.0722f;
  return {y, (b - y) / 1.8556f, (r - y) / 1.5748f};
}

UnitRGBA Yuv709ToRgb(float y, float u, float v, float a) {
  // The green weights are 0.0722 * 1.8556 / 0.7152 and 0.2126 * 1.5748 / 0.7152 rounded to four
  // places, so green comes back nearly, not exactly.
  return {v * 1.5748f + y, (y - u * 0.1873f) - v * 0.4681f, u * 1.8556f + y, a};
}

PackedVUYA8 PackYUV709(float r, float g, float b, uint8_t alphaByte) {
  // Black has U = V = 0, and int(0.5 * 255 + 0.5) = 128, the centre that decoding subtracts.
  const Yuv709 c = RgbToYuv709(r, g, b);
  // Clamping to 0..1 before the 255 scale quantises exactly like q8.
  return {Quantize8(c.v + 0.5f), Quantize8(c.u + 0.5f), Quantize8(c.y), alphaByte};
}

UnitRGBA DecodePremierePixel(uint32_t tag, const void* pixel) {
  if (tag == kFmtBGRA32 || tag == kFmtBGRA32Linear) {
    float p[4];
    // Copied out instead of read through a cast pointer, so the pixel need not be aligned for
    // float.
    std::memcpy(p, pixel, sizeof p);
    return {p[2], p[1], p[0], p[3]};
  }
  if (tag == kFmtBGRA16) {
    uint16_t p[4];
    std::memcpy(p, pixel, sizeof p);
    return {Expand16(p[2]), Expand16(p[1]), Expand16(p[0]), Expand16(p[3])};
  }
  if (tag == kFmtVUYA32) {
    float p[4];
    std::memcpy(p, pixel, sizeof p);
    return Yuv709ToRgb(p[2], p[1], p[0], p[3]);
  }
  const uint8_t* p = static_cast<const uint8_t*>(pixel);
  // Chroma bytes span -128/255 to 127/255, and 128 gives exactly 0, so a neutral pixel decodes to
  // R = G = B = Y.
  if (tag == kFmtVUYA8)
    return Yuv709ToRgb(Expand8(p[2]), float(int32_t(p[1]) - 128) / 255.0f, float(int32_t(p[0]) - 128) / 255.0f,
                       Expand8(p[3]));
  return {Expand8(p[2]), Expand8(p[1]), Expand8(p[0]), Expand8(p[3])};
}

void EncodePremierePixel(uint32_t tag, float r, float g, float b, float a, void* pixel) {
  if (tag == kFmtBGRA32 || tag == kFmtBGRA32Linear) {
    const float p[4] = {b, g, r, a};
    std::memcpy(pixel, p, sizeof p);
  } else if (tag == kFmtBGRA16) {
    const uint16_t p[4] = {Quantize16(b), Quantize16(g), Quantize16(r), Quantize16(a)};
    std::memcpy(pixel, p, sizeof p);
  } else if (tag == kFmtVUYA32) {
    const Yuv709 c = RgbToYuv709(r, g, b);
    const float p[4] = {c.v, c.u, c.y, a};
    std::memcpy(pixel, p, sizeof p);
  } else if (tag == kFmtVUYA8) {
    const PackedVUYA8 p = PackYUV709(r, g, b, Quantize8(a));
    const uint8_t bytes[4] = {p.v, p.u, p.y, p.a};
    std::memcpy(pixel, bytes, sizeof bytes);
  } else {
    const uint8_t bytes[4] = {Quantize8(b), Quantize8(g), Quantize8(r), Quantize8(a)};
    std::memcpy(pixel, bytes, sizeof bytes);
  }
}

}  // namespace kova
