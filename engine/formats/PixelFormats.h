// Pixel-format tags as the engine uses them: the host's layouts, the working
// depth that the pixel kernels use for each, and their pixel sizes. The tag
// values themselves (first character in the lowest byte) are in FourCC.h.
#pragma once
#include <cstdint>

#include "platform/ae/FourCC.h"

namespace kova {

// The working depth ('argb', 'ae16' or 'ae32') of an editing-host tag:
// 'bgra' and 'vuya' work in 8 bits, 'Bgra' in 16 bits, 'BGra', 'BGaL' and 'VUya'
// in float. Every other tag (the effect host's own included) works in 8 bits.
constexpr uint32_t PremiereWorkingDepth(uint32_t tag) {
  if (tag == kFmtBGRA32 || tag == kFmtBGRA32Linear || tag == kFmtVUYA32) return kFmtARGB32;
  if (tag == kFmtBGRA16) return kFmtARGB16;
  return kFmtARGB8;
}

// Bytes per pixel of an effect-host depth tag: 16 for 'ae32', 8 for 'ae16', else 4.
constexpr int32_t DepthBytesPerPixel(uint32_t depthTag) {
  return depthTag == kFmtARGB32 ? 16 : (depthTag == kFmtARGB16 ? 8 : 4);
}

// Bytes per pixel of an editing-host frame: by its working depth (an unknown tag
// is read as 'bgra', 4 bytes).
constexpr int32_t PremiereBytesPerPixel(uint32_t tag) { return DepthBytesPerPixel(PremiereWorkingDepth(tag)); }

}  // namespace kova
