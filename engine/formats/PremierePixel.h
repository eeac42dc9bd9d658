// One pixel of an editing-host frame: decoding to R, G, B, A on the 0..1 scale
// and encoding back, for the BGRA layouts (8-bit, 16-bit, float) and the VUYA
// layouts (8-bit full range with U and V centred on 128, float centred on 0),
// with BT.709 weights.
#pragma once
#include <cstdint>

namespace kova {

struct UnitRGBA {
  float r, g, b, a;
};

// Bytes in memory: V, U, Y, A.
struct PackedVUYA8 {
  uint8_t v, u, y, a;
};

// BT.709 full range, single precision, in this order:
// Y = (G * 0.7152 + R * 0.2126) + B * 0.0722; U = (B - Y) / 1.8556; V = (R - Y) / 1.5748.
struct Yuv709 {
  float y, u, v;
};
Yuv709 RgbToYuv709(float r, float g, float b);
// R = V * 1.5748 + Y; G = (Y - U * 0.1873) - V * 0.4681; B = U * 1.8556 + Y.
UnitRGBA Yuv709ToRgb(float y, float u, float v, float a);

// 'BGra'/'BGaL' floats as stored; 'Bgra' x 2^-15; 'VUya' BT.709 from floats;
// 'vuya' BT.709 from bytes (full-range luma); 'bgra' and every other tag bytes / 255.
UnitRGBA DecodePremierePixel(uint32_t tag, const void* pixel);

// 'BGra'/'BGaL' floats unclamped; 'Bgra' q16; 'VUya' floats V, U, Y, A unclamped;
// 'vuya' PackYUV709 with alpha q8(A); 'bgra' and every other tag q8 bytes B, G, R, A.
void EncodePremierePixel(uint32_t tag, float r, float g, float b, float a, void* pixel);

// One 8-bit VUYA pixel: Y, and U + 0.5 and V + 0.5 from the unclamped Y, each
// clamped to 0..1 and quantised like q8 (NaN gives 0).
PackedVUYA8 PackYUV709(float r, float g, float b, uint8_t alphaByte);

}  // namespace kova
