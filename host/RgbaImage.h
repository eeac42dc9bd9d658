// A plain RGBA picture as files hold it: 8 or 16 bits per channel, channels
// R, G, B, A per pixel, rows top to bottom, full scale 255 or 65535.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kova::host {

// The widest and tallest picture the host takes, from a file or made by it.
constexpr int kMaxPictureSide = 16384;

struct RgbaImage {
  int width = 0;
  int height = 0;
  int bits = 8;                   // 8 or 16
  std::vector<uint16_t> samples;  // width * height * 4

  RgbaImage() = default;
  RgbaImage(int w, int h, int b) : width(w), height(h), bits(b), samples(size_t(w) * size_t(h) * 4, 0) {}
  uint16_t full_scale() const { return bits == 16 ? 65535 : 255; }
  uint16_t* pixel(int x, int y) { return &samples[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
  const uint16_t* pixel(int x, int y) const { return &samples[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

}  // namespace kova::host
