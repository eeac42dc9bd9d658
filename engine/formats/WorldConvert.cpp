/*
 * Converts an ARGB image to a fixed destination depth, with one template behind the three public
 * functions. It finds the source depth at run time, limits the work to the common area, checks
 * that both images can hold that area at their depths, and only then converts channels. Since each
 * check precedes the first write, an error leaves the destination as it was.
 */
#include "engine/formats/WorldConvert.h"

#include <algorithm>
#include <type_traits>

#include "engine/formats/PixelDepth.h"
#include "engine/formats/WorldAccess.h"
#include "engine/formats/WorldPixelFormat.h"

namespace kova {
namespace {

bool IsARGBDepthTag(uint32_t tag) { return tag == kFmtARGB8 || tag == kFmtARGB16 || tag == kFmtARGB32; }

// True when the destination can be written as depth D over `columns` pixels.
template <typename D>
bool DestinationIsOfDepth(const PF_InData* in_data, const PF_EffectWorld& dst, int32_t columns) {
  const WorldFormat f = IdentifyWorldPixelFormat(in_data, dst);
  // A host tag outside the three ARGB depths contradicts nothing, so the pitch alone decides then.
  if (f.fromHost && IsARGBDepthTag(f.tag) && f.tag != D::kTag) return false;
  // A depth guessed from the layout is no ground for refusal, since padding can mislead it: an
  // 8-bit image 10 wide with 80-byte rows is guessed as 'ae16'. Only the deep flag counts.
  if (!f.fromHost && (dst.world_flags & PF_WorldFlag_DEEP) && !std::is_same_v<D, Depth16>) return false;
  return RowsHold(dst, columns, D::kBytesPerPixel);
}

template <typename D>
PF_Err ConvertWorldTo(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst) {
  if (!WorldHasPixels(src) || !WorldHasPixels(dst)) return PF_Err_BAD_CALLBACK_PARAM;
  const uint32_t srcTag = IdentifyWorldPixelFormat(in_data, *src).tag;
  const int32_t rows = std::min(src->height, dst->height);
  const int32_t columns = std::min(src->width, dst->width);
  // An empty common area is a success, even where the depths would not match.
  if (rows <= 0 || columns <= 0) return PF_Err_NONE;
  if (!DestinationIsOfDepth<D>(in_data, *dst, columns)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  // Turns the run-time tag into a type, so the channel loop is compiled for each pair of depths.
  return WithDepth(srcTag, [&](auto depth) -> PF_Err {
    using S = decltype(depth);
    if (!RowsHold(*src, columns, S::kBytesPerPixel)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
    ConvertChannels<typename S::Channel, typename D::Channel>(
        *src, *dst, rows, columns, [](typename S::Channel v) { return ConvertChannel<S, D>(v); });
    return PF_Err_NONE;
  });
}

}  // namespace

PF_Err ConvertWorldTo8(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst) {
  return ConvertWorldTo<Depth8>(in_data, src, dst);
}
PF_Err ConvertWorldTo16(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst) {
  return ConvertWorldTo<Depth16>(in_data, src, dst);
}
PF_Err ConvertWorldToFloat(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst) {
  return ConvertWorldTo<DepthFloat>(in_data, src, dst);
}

}  // namespace kova
