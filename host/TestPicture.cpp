#include "host/TestPicture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/FloatToInt.h"

namespace kova::host {
namespace {

struct Rgb {
  double r, g, b;
};

constexpr Rgb kBars[8] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}, {0, 0, 0}};

// Band edges as fractions of the height.
constexpr double kBarsEnd = 0.45, kRampEnd = 0.55, kGratingsEnd = 0.80;

Rgb Grey(double v) { return {v, v, v}; }

Rgb Background(int x, int y, int w, int h) {
  const double fy = (y + 0.5) / h;
  const double fx = (x + 0.5) / w;
  if (fy < kBarsEnd) return kBars[std::min(7, FloorToInt32(fx * 8))];
  if (fy < kRampEnd) return Grey(double(x) / std::max(1, w - 1));
  if (fy < kGratingsEnd) {
    // Four gratings: horizontal lines of period 2 and 4, vertical lines of period 2 and 4.
    switch (std::min(3, FloorToInt32(fx * 4))) {
      case 0: return Grey(y % 2 == 0 ? 1.0 : 0.0);
      case 1: return Grey((y / 2) % 2 == 0 ? 1.0 : 0.0);
      case 2: return Grey(x % 2 == 0 ? 1.0 : 0.0);
      default: return Grey((x / 2) % 2 == 0 ? 1.0 : 0.0);
    }
  }
  return Grey(std::min(10, FloorToInt32(fx * 11)) / 10.0);  // eleven grey steps
}

// Coverage of a pixel by a ring of radius r and half thickness t around (cx, cy).
double Ring(double px, double py, double cx, double cy, double r, double t) {
  const double d = std::hypot(px - cx, py - cy);
  return std::clamp(t + 0.5 - std::fabs(d - r), 0.0, 1.0);
}

uint16_t To16(double v) { return uint16_t(TruncClamped(v * 65535.0 + 0.5, 65535)); }

}  // namespace

RgbaImage MakeTestPicture(int width, int height) {
  RgbaImage image(width, height, 16);
  const double s = std::min(width, height);
  const double thick = std::max(1.0, s / 360.0);
  const double small = 0.09 * s, inset = 0.13 * s;
  const struct { double cx, cy, r; } circles[] = {
      {width / 2.0, height / 2.0, 0.42 * s},
      {inset, inset, small},
      {width - inset, inset, small},
      {inset, height - inset, small},
      {width - inset, height - inset, small},
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb c = Background(x, y, width, height);
      double cover = 0;
      for (const auto& k : circles) cover = std::max(cover, Ring(x + 0.5, y + 0.5, k.cx, k.cy, k.r, thick));
      // Rings are black over light backgrounds and white over dark ones.
      const double ink = 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b < 0.5 ? 1.0 : 0.0;
      c = {c.r + (ink - c.r) * cover, c.g + (ink - c.g) * cover, c.b + (ink - c.b) * cover};
      uint16_t* p = image.pixel(x, y);
      p[0] = To16(c.r);
      p[1] = To16(c.g);
      p[2] = To16(c.b);
      p[3] = 65535;
    }
  }
  return image;
}

}  // namespace kova::host
