// Finding the pixel-format tag of a host image: asked of the host's suites when
// they answer, else read from the image's layout.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

// True when the host is the editing host (application id 'PrMr').
bool IsPremiereHost(const PF_InData* in_data);

// The effect-host depth tag of an image ('argb', 'ae16', 'ae32', or whatever
// other tag the world suite names). Writes the tag always ('argb' for a null
// image) and returns false only for a null image.
//  1. "PF World Suite" 2, when it names a format other than 'badf';
//  2. in the editing host, "PF Pixel Format Suite" 1, mapped to its working depth;
//  3. otherwise the layout (DepthFromLayout).
bool QueryWorldPixelFormat(const PF_InData* in_data, const PF_EffectWorld* image, uint32_t* tag);

// As QueryWorldPixelFormat, also telling whether a host suite named the format
// (false: it was guessed from the layout).
struct WorldFormat {
  uint32_t tag;
  bool fromHost;
};
WorldFormat IdentifyWorldPixelFormat(const PF_InData* in_data, const PF_EffectWorld& image);

// The editing-host tag of a frame from "PF Pixel Format Suite" 1 (the tag is
// preset to 'bgra'). True only when the suite was acquired and its query
// returned no error.
bool ReadPremiereFrameTag(const PF_InData* in_data, const PF_EffectWorld& frame, uint32_t* tag);

}  // namespace kova
