// Small source frames at the three working depths for the source analyses:
// a picture given as a function of the pixel position, on the 0..1 scale.
#pragma once
#include <cmath>
#include <functional>
#include <type_traits>
#include <vector>
#include <memory>

#include "engine/formats/PixelDepth.h"
#include "TestImage.h"

namespace kova_test {

struct UnitRgb {
  float r, g, b;
};
using Picture = std::function<UnitRgb(int32_t x, int32_t y)>;

// Channels stored as round(v x 255), round(v x 32768) or v; alpha opaque.
template <typename D>
std::unique_ptr<TestImage> MakePicture(int32_t width, int32_t height, const Picture& picture) {
  auto img = std::make_unique<TestImage>(width, height, width * D::kBytesPerPixel, 0,
                                         std::is_same_v<D, kova::Depth16> ? PF_WorldFlag_DEEP : 0);
  auto store = [](float v) -> typename D::Channel {
    if constexpr (std::is_same_v<D, kova::DepthFloat>) return v;
    else return typename D::Channel(std::lround(v * float(D::kOpaque)));
  };
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      const UnitRgb c = picture(x, y);
      img->template SetPixel<typename D::Channel>(x, y, D::kOpaque, store(c.r), store(c.g), store(c.b));
    }
  return img;
}

// Grey vertical stripes: column x takes `levels[x % period]`.
inline Picture Stripes(std::vector<float> levels) {
  return [levels](int32_t x, int32_t) {
    const float v = levels[size_t(x) % levels.size()];
    return UnitRgb{v, v, v};
  };
}

}  // namespace kova_test
