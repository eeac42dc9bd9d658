// The host's built-in test picture, generated in code: colour bars, a grey ramp,
// fine horizontal and vertical line gratings, grey steps, and circles drawn over
// everything (black on light, white on dark). 16 bits per channel, opaque.
#pragma once
#include "host/RgbaImage.h"

namespace kova::host {

inline constexpr int kTestPictureWidth = 1920;
inline constexpr int kTestPictureHeight = 1080;

RgbaImage MakeTestPicture(int width = kTestPictureWidth, int height = kTestPictureHeight);

}  // namespace kova::host
