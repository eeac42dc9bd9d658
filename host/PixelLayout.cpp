#include "host/PixelLayout.h"

#include <cstring>

#include "engine/FloatToInt.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

constexpr PixelLayout kLayouts[] = {
    {kFmtARGB8, ChannelType::U8, ChannelOrder::ARGB, 4},
    {kFmtARGB16, ChannelType::U16, ChannelOrder::ARGB, 8},
    {kFmtARGB32, ChannelType::F32, ChannelOrder::ARGB, 16},
    {kFmtBGRA8, ChannelType::U8, ChannelOrder::BGRA, 4},
    {kFmtBGRA16, ChannelType::U16, ChannelOrder::BGRA, 8},
    {kFmtBGRA32, ChannelType::F32, ChannelOrder::BGRA, 16},
    {kFmtBGRA32Linear, ChannelType::F32, ChannelOrder::BGRA, 16},
    {kFmtVUYA8, ChannelType::U8, ChannelOrder::VUYA, 4},
    {kFmtVUYA32, ChannelType::F32, ChannelOrder::VUYA, 16},
};

// Memory position of R, G, B, A for each order.
constexpr int kArgbSlots[4] = {1, 2, 3, 0};
constexpr int kBgraSlots[4] = {2, 1, 0, 3};

const int* Slots(ChannelOrder order) { return order == ChannelOrder::ARGB ? kArgbSlots : kBgraSlots; }

}  // namespace

std::span<const PixelLayout> AllLayouts() { return kLayouts; }

const PixelLayout* FindLayout(uint32_t tag) {
  for (const PixelLayout& l : kLayouts)
    if (l.tag == tag) return &l;
  return nullptr;
}

bool LoadRGBA(const PixelLayout& layout, const uint8_t* px, double rgba[4]) {
  if (layout.order == ChannelOrder::VUYA) return false;
  const int* slot = Slots(layout.order);
  for (int c = 0; c < 4; ++c) {
    switch (layout.type) {
      case ChannelType::U8: rgba[c] = px[slot[c]] / 255.0; break;
      case ChannelType::U16: {
        uint16_t v;
        std::memcpy(&v, px + 2 * slot[c], 2);
        rgba[c] = v / double(kFullScale16);
        break;
      }
      case ChannelType::F32: {
        float v;
        std::memcpy(&v, px + 4 * slot[c], 4);
        rgba[c] = v;
        break;
      }
    }
  }
  return true;
}

bool StoreRGBA(const PixelLayout& layout, const double rgba[4], uint8_t* px) {
  if (layout.order == ChannelOrder::VUYA) return false;
  const int* slot = Slots(layout.order);
  for (int c = 0; c < 4; ++c) {
    switch (layout.type) {
      case ChannelType::U8: px[slot[c]] = uint8_t(TruncClamped(rgba[c] * 255.0 + 0.5, 255)); break;
      case ChannelType::U16: {
        uint16_t v = uint16_t(TruncClamped(rgba[c] * kFullScale16 + 0.5, kFullScale16));
        std::memcpy(px + 2 * slot[c], &v, 2);
        break;
      }
      case ChannelType::F32: {
        float v = float(rgba[c]);
        std::memcpy(px + 4 * slot[c], &v, 4);
        break;
      }
    }
  }
  return true;
}

}  // namespace kova::host
