// An image resolved once for bilinear reads, and the render context's prepared
// copy of its source image's view. The bilinear sampler resolves a view on
// every read from the image and the caller's size; the pixel kernels read the
// source through the view the context prepared for the frame instead, as long
// as it was prepared from the context's present source, size and sampler
// settings (a hand-made context need not prepare one).
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"

namespace kova {

// The pixels and pitch, the size a read is bounded by (the caller's size
// reduced to the image's and to what its pitch holds), the last pixel centres
// and the sampler settings. A view with no pixels or an empty size is not
// usable and reads the all-zero pixel.
struct SamplerView {
  const uint8_t* data;
  int64_t rowbytes;
  int32_t w, h;
  float W, H;              // w - 1, h - 1
  float originX, originY;  // the image's origin, subtracted first when subtractOrigin
  bool subtractOrigin;
  int32_t edgeMode;
  bool usable;
};

// The source views of a frame, one per depth the source may be read at,
// together with the context values they were resolved from.
struct PreparedSource {
  bool ready;
  const PF_EffectWorld* world;
  int32_t width, height;
  int32_t edgeMode;
  bool useWorldOrigin;
  SamplerView view8, view16, viewFloat;
};

}  // namespace kova
