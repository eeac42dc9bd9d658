/*
 * Moves pixels between pictures and worlds, and from one world to another, by way of four doubles
 * in RGBA order where 1.0 is full scale. LoadRGBA and StoreRGBA handle the formats, so the loops
 * here only step through rows and pixels.
 */
#include "host/ImageConvert.h"

#include <algorithm>
#include <cstring>

#include "engine/base/FloatToInt.h"
#include "host/HostError.h"

namespace kova::host {

void ImageToWorld(const RgbaImage& image, HostWorld& world) {
  if (image.width != world.width() || image.height != world.height())
    throw HostError(kExitFailure, "picture and world sizes differ");
  const PixelLayout& layout = world.layout();
  const double scale = 1.0 / image.full_scale();
  for (int y = 0; y < image.height; ++y) {
    uint8_t* px = world.row(y);
    for (int x = 0; x < image.width; ++x, px += layout.bytes_per_pixel) {
      const uint16_t* s = image.pixel(x, y);
      double rgba[4] = {s[0] * scale, s[1] * scale, s[2] * scale, s[3] * scale};
      StoreRGBA(layout, rgba, px);
    }
  }
}

RgbaImage WorldToImage(const HostWorld& world, int bits) {
  RgbaImage image(world.width(), world.height(), bits);
  const PixelLayout& layout = world.layout();
  const int full = image.full_scale();
  for (int y = 0; y < image.height; ++y) {
    const uint8_t* px = world.row(y);
    for (int x = 0; x < image.width; ++x, px += layout.bytes_per_pixel) {
      double rgba[4];
      LoadRGBA(layout, px, rgba);
      uint16_t* d = image.pixel(x, y);
      // Adding 0.5 before truncating rounds to nearest: 0.5 in an 8-bit picture gives 127.5 + 0.5
      // = 128.
      for (int c = 0; c < 4; ++c) d[c] = uint16_t(TruncClamped(rgba[c] * full + 0.5, full));
    }
  }
  return image;
}

PF_Err CopyWorld(const PF_EffectWorld& src, PF_EffectWorld& dst, const PF_Rect* src_rect, const PF_Rect* dst_rect) {
  const PixelLayout* sl = FindLayout(WorldFormat(&src));
  const PixelLayout* dl = FindLayout(WorldFormat(&dst));
  if (!sl || !dl || !src.data || !dst.data) return PF_Err_BAD_CALLBACK_PARAM;
  const bool same = sl->tag == dl->tag;
  if (!same && (sl->order == ChannelOrder::VUYA || dl->order == ChannelOrder::VUYA))
    return PF_Err_INTERNAL_STRUCT_DAMAGED;

  const PF_Rect s = ClipToWorld(src_rect, src);
  const int dx = dst_rect ? dst_rect->left : 0;
  const int dy = dst_rect ? dst_rect->top : 0;
  // The size starts as the clipped source, then shrinks to dst_rect and to the room left in dst. A
  // source 100 wide, a dst_rect from 10 to 60 and a dst 40 wide give 100, then 50, then 30.
  int w = s.right - s.left, h = s.bottom - s.top;
  if (dst_rect) {
    w = std::min(w, dst_rect->right - dst_rect->left);
    h = std::min(h, dst_rect->bottom - dst_rect->top);
  }
  w = std::min(w, dst.width - dx);
  h = std::min(h, dst.height - dy);
  // Nothing to copy counts as success and leaves dst untouched.
  if (w <= 0 || h <= 0 || dx < 0 || dy < 0) return PF_Err_NONE;

  for (int y = 0; y < h; ++y) {
    const uint8_t* sp = static_cast<const uint8_t*>(src.data) + int64_t(s.top + y) * src.rowbytes +
                        int64_t(s.left) * sl->bytes_per_pixel;
    uint8_t* dp = static_cast<uint8_t*>(dst.data) + int64_t(dy + y) * dst.rowbytes + int64_t(dx) * dl->bytes_per_pixel;
    if (same) {
      // memmove, unlike memcpy, allows the source and destination of a row to overlap. Only w
      // pixels are copied, so row padding in dst keeps its bytes.
      std::memmove(dp, sp, size_t(w) * sl->bytes_per_pixel);
      continue;
    }
    for (int x = 0; x < w; ++x, sp += sl->bytes_per_pixel, dp += dl->bytes_per_pixel) {
      double rgba[4];
      LoadRGBA(*sl, sp, rgba);
      StoreRGBA(*dl, rgba, dp);
    }
  }
  return PF_Err_NONE;
}

}  // namespace kova::host
