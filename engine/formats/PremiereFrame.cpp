/*
 * Copies pixels between an editing-host frame and an ARGB working image, in either direction. Both
 * directions check their arguments, look for the frame's format tag, limit the work to the area
 * both images share, and check row sizes before touching a pixel. A tagged frame is decoded or
 * encoded pixel by pixel through 0..1 colour, while an untagged one is converted channel by
 * channel with no reordering.
 */
#include "engine/formats/PremiereFrame.h"

#include <algorithm>

#include "engine/formats/PixelDepth.h"
#include "engine/formats/PixelFormats.h"
#include "engine/formats/PremierePixel.h"
#include "engine/formats/WorldAccess.h"
#include "engine/formats/WorldPixelFormat.h"

namespace kova {
namespace {

struct CommonArea {
  int32_t rows, columns;
};
// Taking the smaller of each dimension keeps the loops inside both images: 1920x1080 against
// 1280x1200 gives 1080 rows of 1280 columns. Destination pixels beyond that are not written.
CommonArea CommonAreaOf(const PF_EffectWorld& a, const PF_EffectWorld& b) {
  return {std::min(a.height, b.height), std::min(a.width, b.width)};
}

// Untagged path: channel for channel, in memory order, from depth S to depth D.
PF_Err UntaggedConvert(const PF_EffectWorld& src, uint32_t srcDepth, PF_EffectWorld& dst, uint32_t dstDepth,
                       CommonArea area) {
  if (!RowsHold(src, area.columns, DepthBytesPerPixel(srcDepth)) ||
      !RowsHold(dst, area.columns, DepthBytesPerPixel(dstDepth)))
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  WithDepth(srcDepth, [&](auto s) {
    WithDepth(dstDepth, [&](auto d) {
      using S = decltype(s);
      using D = decltype(d);
      // Equal depths also go through the 0..1 scale, so a 16-bit copy caps values above 32768
      // rather than passing them on.
      ConvertChannels<typename S::Channel, typename D::Channel>(
          src, dst, area.rows, area.columns, [](typename S::Channel v) { return RequantizeChannel<S, D>(v); });
    });
  });
  return PF_Err_NONE;
}

bool Guarded(const PF_InData* in_data, const PF_EffectWorld* a, const PF_EffectWorld* b) {
  return in_data && WorldHasPixels(a) && WorldHasPixels(b);
}

}  // namespace

PF_Err ImportPremiereFrame(const PF_InData* in_data, const PF_EffectWorld* frame, PF_EffectWorld* work) {
  if (!Guarded(in_data, frame, work)) return PF_Err_BAD_CALLBACK_PARAM;
  uint32_t tag = kFmtBGRA8;
  const bool tagged = ReadPremiereFrameTag(in_data, *frame, &tag);
  const CommonArea area = CommonAreaOf(*frame, *work);
  // An empty overlap counts as success, with nothing written.
  if (area.rows <= 0 || area.columns <= 0) return PF_Err_NONE;
  const uint32_t workDepth = DepthFromExactPitch(*work);
  if (!tagged) return UntaggedConvert(*frame, DepthFromExactPitch(*frame), *work, workDepth, area);

  const int32_t frameBytes = PremiereBytesPerPixel(tag);
  if (!RowsHold(*frame, area.columns, frameBytes) || !RowsHold(*work, area.columns, DepthBytesPerPixel(workDepth)))
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  WithDepth(workDepth, [&](auto depth) {
    using D = decltype(depth);
    for (int32_t y = 0; y < area.rows; ++y) {
      const uint8_t* s = WorldRow(*frame, y);
      auto* d = reinterpret_cast<typename D::Channel*>(WorldRow(*work, y));
      for (int32_t x = 0; x < area.columns; ++x, d += 4) {
        // The step through the frame comes from its tag, not from the working depth: pixel 10
        // starts at byte 40 for 'bgra' and at byte 160 for 'BGra'.
        const UnitRGBA c = DecodePremierePixel(tag, s + int64_t(x) * frameBytes);
        // Working pixels hold alpha first, then red, green and blue; the export loop reads its
        // indices in the same layout.
        d[0] = D::FromUnit(c.a);
        d[1] = D::FromUnit(c.r);
        d[2] = D::FromUnit(c.g);
        d[3] = D::FromUnit(c.b);
      }
    }
  });
  return PF_Err_NONE;
}

PF_Err ExportPremiereFrame(const PF_InData* in_data, const PF_EffectWorld* work, PF_EffectWorld* frame) {
  if (!Guarded(in_data, work, frame)) return PF_Err_BAD_CALLBACK_PARAM;
  uint32_t tag = kFmtBGRA8;
  const bool tagged = ReadPremiereFrameTag(in_data, *frame, &tag);
  const CommonArea area = CommonAreaOf(*work, *frame);
  if (area.rows <= 0 || area.columns <= 0) return PF_Err_NONE;
  uint32_t workDepth = DepthFromExactPitch(*work);
  if (!tagged) return UntaggedConvert(*work, workDepth, *frame, DepthFromExactPitch(*frame), area);

  // The tagged path also honours the deep flag of a working image that is not float.
  workDepth = ReadDepthOf(workDepth, *work);
  // The working depth must be final by here, since the row check and the loop's channel type both
  // rely on it: 100 columns take 400 bytes at 8 bits but 800 at 16.
  const int32_t frameBytes = PremiereBytesPerPixel(tag);
  if (!RowsHold(*work, area.columns, DepthBytesPerPixel(workDepth)) || !RowsHold(*frame, area.columns, frameBytes))
    return PF_Err_INTERNAL_STRUCT_DAMAGED;
  WithDepth(workDepth, [&](auto depth) {
    using S = decltype(depth);
    for (int32_t y = 0; y < area.rows; ++y) {
      const auto* s = reinterpret_cast<const typename S::Channel*>(WorldRow(*work, y));
      uint8_t* d = WorldRow(*frame, y);
      for (int32_t x = 0; x < area.columns; ++x, s += 4)
        EncodePremierePixel(tag, S::ToUnit(s[1]), S::ToUnit(s[2]), S::ToUnit(s[3]), S::ToUnit(s[0]),
                            d + int64_t(x) * frameBytes);
    }
  });
  return PF_Err_NONE;
}

}  // namespace kova
