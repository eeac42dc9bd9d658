// The key of one pixel pass: which pass of which frame a pixel call belongs to,
// and how wide its destination is. The frame driver sets it just before each pass
// (engine/kernels/PixelSpans.h); a context that never sets it (id 0) renders every
// call on its own.
#pragma once
#include <cstdint>

namespace kova {

struct PreparedPixelPass {
  uint64_t id;    // unique in the process for every pass; 0 none
  int32_t width;  // the destination's width: the last span of a row ends there
};

}  // namespace kova
