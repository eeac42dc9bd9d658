/*
 * Converts single pixels between their memory formats and RGBA doubles, with 1.0 as full scale. A
 * caller finds the layout for a format tag, then passes it to LoadRGBA or StoreRGBA. ARGB and BGRA
 * differ only in channel positions, while VUYA goes through a colour matrix.
 */
#include "host/PixelLayout.h"

#include <cstring>

#include "engine/base/FloatToInt.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

// The last number is the bytes per pixel: four channels of 1, 2 or 4 bytes. The linear format
// shares the BGRA float layout, so no transfer curve is applied to it.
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

// Any order but ARGB gets the BGRA positions, so callers must branch off VUYA first.
const int* Slots(ChannelOrder order) { return order == ChannelOrder::ARGB ? kArgbSlots : kBgraSlots; }

// BT.709, full range: Y = 0.2126 R + 0.7152 G + 0.0722 B, U = (B - Y) / 1.8556,
// V = (R - Y) / 1.5748, and back. Memory order V, U, Y, A; 8-bit U and V are
// centred on 128 (byte = (U + 0.5) x 255 rounded), float U and V on 0.
constexpr double kKr = 0.2126, kKg = 0.7152, kKb = 0.0722, kUScale = 1.8556, kVScale = 1.5748;

void LoadVUYA(ChannelType type, const uint8_t* px, double rgba[4]) {
  double v, u, y, a;
  if (type == ChannelType::F32) {
    float f[4];
    std::memcpy(f, px, sizeof f);
    v = f[0], u = f[1], y = f[2], a = f[3];
  } else {
    v = (px[0] - 128) / 255.0, u = (px[1] - 128) / 255.0, y = px[2] / 255.0, a = px[3] / 255.0;
  }
  rgba[0] = y + kVScale * v;
  rgba[2] = y + kUScale * u;
  // Green is solved from the Y equation, so red and blue must be computed before it.
  rgba[1] = (y - kKr * rgba[0] - kKb * rgba[2]) / kKg;
  rgba[3] = a;
}

void StoreVUYA(ChannelType type, const double rgba[4], uint8_t* px) {
  const double y = kKr * rgba[0] + kKg * rgba[1] + kKb * rgba[2];
  // Pure red gives Y = 0.2126, V = 0.5 and U about -0.1146, stored as bytes V 255, U 98, Y 54.
  const double u = (rgba[2] - y) / kUScale, v = (rgba[0] - y) / kVScale;
  if (type == ChannelType::F32) {
    const float f[4] = {float(v), float(u), float(y), float(rgba[3])};
    std::memcpy(px, f, sizeof f);
    return;
  }
  auto q8 = [](double x) { return uint8_t(TruncClamped(x * 255.0 + 0.5, 255)); };
  px[0] = q8(v + 0.5);
  px[1] = q8(u + 0.5);
  px[2] = q8(y);
  px[3] = q8(rgba[3]);
}

}  // namespace

// Returns null for an unknown tag; otherwise the pointer is into the static table and stays valid.
const PixelLayout* FindLayout(uint32_t tag) {
  for (const PixelLayout& l : kLayouts)
    if (l.tag == tag) return &l;
  return nullptr;
}

bool LoadRGBA(const PixelLayout& layout, const uint8_t* px, double rgba[4]) {
  if (layout.order == ChannelOrder::VUYA) {
    LoadVUYA(layout.type, px, rgba);
    return true;
  }
  const int* slot = Slots(layout.order);
  for (int c = 0; c < 4; ++c) {
    switch (layout.type) {
      case ChannelType::U8: rgba[c] = px[slot[c]] / 255.0; break;
      case ChannelType::U16: {
        uint16_t v;
        // memcpy avoids any alignment demand on px. In BGRA16, red has slot 2 and so starts at
        // byte 4.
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
  if (layout.order == ChannelOrder::VUYA) {
    StoreVUYA(layout.type, rgba, px);
    return true;
  }
  const int* slot = Slots(layout.order);
  for (int c = 0; c < 4; ++c) {
    switch (layout.type) {
      // Adding 0.5 before truncating rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
      case ChannelType::U8: px[slot[c]] = uint8_t(TruncClamped(rgba[c] * 255.0 + 0.5, 255)); break;
      case ChannelType::U16: {
        uint16_t v = uint16_t(TruncClamped(rgba[c] * kFullScale16 + 0.5, kFullScale16));
        std::memcpy(px + 2 * slot[c], &v, 2);
        break;
      }
      case ChannelType::F32: {
        // Floats aren't clamped, so values below 0 or above 1 are kept.
        float v = float(rgba[c]);
        std::memcpy(px + 4 * slot[c], &v, 4);
        break;
      }
    }
  }
  return true;
}

}  // namespace kova::host
