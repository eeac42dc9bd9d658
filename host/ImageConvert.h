// Between pictures and host worlds. 8-bit pictures map 0..255 to the world's full
// scale, 16-bit pictures 0..65535 (a 16-bit world's 32768 is 65535 in the file);
// values round to nearest, so a world written out and read back is unchanged.
#pragma once
#include "host/HostWorld.h"
#include "host/RgbaImage.h"

namespace kova::host {

// The world takes the picture's size (VUYA worlds get the picture encoded);
// throws HostError for a size mismatch.
void ImageToWorld(const RgbaImage& image, HostWorld& world);
// bits: 8 or 16. Float channels are clamped to 0..1 (NaN gives 0); VUYA worlds are decoded.
RgbaImage WorldToImage(const HostWorld& world, int bits);

// Converts pixels between any two RGBA-family worlds (ARGB or BGRA, any depth).
// The area is src_rect (whole source when null) placed at the top left of dst_rect
// (the destination origin when null), clipped to both worlds. Same formats copy
// bytes. Returns 512 when a VUYA world meets a different format.
PF_Err CopyWorld(const PF_EffectWorld& src, PF_EffectWorld& dst, const PF_Rect* src_rect, const PF_Rect* dst_rect);

}  // namespace kova::host
