// A pixel state for driving stages directly in tests: every field zero except
// the neutral values a stage may read before another writes them (a reduction
// factor of 1, a picture size of 1, spot gain 1, 60 fields a second, line gain
// and screen-mask cover 1). Tests set what their case needs on top.
#pragma once
#include "engine/kernels/PixelState.h"

namespace kova::test {

inline PixelState DefaultPixelState() {
  PixelState s{};
  s.d = 1;
  s.maskW = s.maskH = 1;
  s.spotGain = 1.0f;
  s.fieldRate = 60.0f;
  s.lineGain = 1.0f;
  s.screenMaskCover = 1.0f;
  return s;
}

}  // namespace kova::test
