// The host's pixel formats: channel type and order of each tag, and the
// conversion of one pixel to and from normalised RGBA (1.0 = full scale:
// 255 for 8-bit channels, 32768 for 16-bit channels, 1.0 for float).
#pragma once
#include <cstdint>
#include <span>

namespace kova::host {

enum class ChannelType { U8, U16, F32 };
enum class ChannelOrder { ARGB, BGRA, VUYA };

struct PixelLayout {
  uint32_t tag;  // kova::PixelFormatTag order
  ChannelType type;
  ChannelOrder order;
  int bytes_per_pixel;
};

inline constexpr int kFullScale16 = 32768;

// The layout of argb ae16 ae32 (effect host) or bgra Bgra BGra BGaL vuya VUya
// (editing host); null when unknown.
const PixelLayout* FindLayout(uint32_t tag);

// Normalised R, G, B, A of one pixel; VUYA pixels are decoded (BT.709, full
// range). Always true.
bool LoadRGBA(const PixelLayout& layout, const uint8_t* px, double rgba[4]);
// Stores normalised R, G, B, A; integer channels round to nearest, NaN and
// negatives give 0, values above full scale are capped; VUYA pixels are encoded
// (BT.709, full range; 8-bit U and V centred on 128). Always true.
bool StoreRGBA(const PixelLayout& layout, const double rgba[4], uint8_t* px);

}  // namespace kova::host
