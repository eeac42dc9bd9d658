/*
 * Copies a source image over an output image, choosing the method by host. CopyInputToOutput
 * rejects missing pixels first, then hands over to one of two helpers. The effect host path tries
 * the suite's own copy and turns to depth conversion only when that is absent or fails; the
 * editing host path compares frame tags and recodes single pixels only when they differ. Both
 * share CopyRows for images whose tags agree.
 */
#include "engine/frame/CopyInputToOutput.h"

#include <algorithm>
#include <cstring>

#include "engine/formats/PixelFormats.h"
#include "engine/formats/PremierePixel.h"
#include "engine/formats/WorldAccess.h"
#include "engine/formats/WorldConvert.h"
#include "engine/formats/WorldPixelFormat.h"

namespace kova {
namespace {

// Copies `rows` rows of min(src pitch, dst pitch) bytes (padding included).
void CopyRows(const PF_EffectWorld& src, PF_EffectWorld& dst, int32_t rows) {
  // The smaller pitch keeps each row inside both buffers; a zero or negative pitch copies nothing.
  const int32_t bytes = std::min(src.rowbytes, dst.rowbytes);
  if (bytes <= 0) return;
  // memmove stays defined when the two rows overlap or are the same memory.
  for (int32_t y = 0; y < rows; ++y) std::memmove(WorldRow(dst, y), WorldRow(src, y), size_t(bytes));
}

PF_Err CopyInEffectHost(const PF_InData* in_data, SuiteHandler& suites, PF_EffectWorld* src, PF_EffectWorld* dst) {
  const auto* transform = suites.Require<PF_WorldTransformSuite1>(kPFWorldTransformSuite, kPFWorldTransformSuiteVersion1);
  if (transform->copy &&
      transform->copy(in_data ? in_data->effect_ref : nullptr, src, dst, nullptr, nullptr) == PF_Err_NONE)
    return PF_Err_NONE;

  uint32_t dstTag = kFmtARGB8;
  QueryWorldPixelFormat(in_data, dst, &dstTag);
  if (dstTag == kFmtARGB32) return ConvertWorldToFloat(in_data, src, dst);
  if (dstTag == kFmtARGB16) return ConvertWorldTo16(in_data, src, dst);
  if (dstTag == kFmtARGB8) return ConvertWorldTo8(in_data, src, dst);
  // dstTag is none of the three ARGB formats by now, so a source tag left at this default cannot
  // match and no rows are copied.
  uint32_t srcTag = kFmtARGB8;
  QueryWorldPixelFormat(in_data, src, &srcTag);
  if (srcTag == dstTag) CopyRows(*src, *dst, std::min(src->height, dst->height));
  return PF_Err_NONE;
}

PF_Err CopyInEditingHost(const PF_InData* in_data, const PF_EffectWorld& src, PF_EffectWorld& dst) {
  const int32_t w = std::min(src.width, dst.width);
  const int32_t h = std::min(src.height, dst.height);
  if (w <= 0 || h <= 0) return PF_Err_NONE;
  uint32_t srcTag = kFmtBGRA8, dstTag = kFmtBGRA8;
  const bool srcRead = ReadPremiereFrameTag(in_data, src, &srcTag);
  const bool dstRead = ReadPremiereFrameTag(in_data, dst, &dstTag);
  if (src.rowbytes <= 0 || dst.rowbytes <= 0) return PF_Err_NONE;
  // Without both tags no codec can be picked, so the bytes are copied as they are.
  if (!srcRead || !dstRead || srcTag == dstTag) {
    CopyRows(src, dst, h);
    return PF_Err_NONE;
  }
  const int32_t srcBytes = PremiereBytesPerPixel(srcTag);
  const int32_t dstBytes = PremiereBytesPerPixel(dstTag);
  // Checked before the loop, so a damaged frame fails without a partly written output.
  if (!RowsHold(src, w, srcBytes) || !RowsHold(dst, w, dstBytes)) return PF_Err_INTERNAL_STRUCT_DAMAGED;
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* s = WorldRow(src, y);
    uint8_t* d = WorldRow(dst, y);
    for (int32_t x = 0; x < w; ++x) {
      const UnitRGBA c = DecodePremierePixel(srcTag, s + int64_t(x) * srcBytes);
      EncodePremierePixel(dstTag, c.r, c.g, c.b, c.a, d + int64_t(x) * dstBytes);
    }
  }
  return PF_Err_NONE;
}

}  // namespace

PF_Err CopyInputToOutput(const PF_InData* in_data, SuiteHandler& suites, PF_EffectWorld* src, PF_EffectWorld* dst) {
  if (!WorldHasPixels(src) || !WorldHasPixels(dst)) return PF_Err_BAD_CALLBACK_PARAM;
  if (!IsPremiereHost(in_data)) return CopyInEffectHost(in_data, suites, src, dst);
  return CopyInEditingHost(in_data, *src, *dst);
}

}  // namespace kova
