// Measurements made on the source frame before it is rendered: the pitch and
// sharpness of a phosphor mask already visible in it, its video standard, and
// its average picture level.
#pragma once
#include <cstdint>

#include "platform/ae/EffectAPI.h"
#include "platform/ae/FourCC.h"

namespace kova {

// Sample depth codes of the analyses: 2 float, 1 16-bit (full scale 32768), any
// other value 8-bit.
enum SourceDepth : int32_t { kSourceDepth8 = 0, kSourceDepth16 = 1, kSourceDepthFloat = 2 };

// Estimates the mask pitch (2..6 pixels) from the autocorrelation of luma rows
// across the middle of the frame, and the mask sharpness (0.08..0.3) from the
// mean luma step. pitch and sharpness are written only when measured, so the
// caller preloads its current values.
void EstimateMaskFromSource(const PF_EffectWorld* world, int32_t width, int32_t height, int32_t depth,
                            double& pitch, double& sharpness);

// 2 (PAL, 50 Hz) when the chroma of adjacent lines is mostly of opposite sign
// across the middle of the frame, else 1 (NTSC, 60 Hz).
int32_t DetectVideoStandard(const PF_EffectWorld* world, int32_t width, int32_t height, int32_t depth);

// Mean Rec. 709 luma of every 4th pixel of every 4th row, clamped to 0..1;
// 0 when there is nothing to measure or the mean is NaN.
double MeasureAveragePictureLevel(const PF_EffectWorld* world, int32_t width, int32_t height, int32_t depth);

// The depth code for analysing `world` when rendering into an output of the
// given kind: float for a float output, else 16-bit when the world is deep.
inline int32_t SourceDepthOf(bool floatOutput, const PF_EffectWorld* world) {
  if (floatOutput) return kSourceDepthFloat;
  return (world && (world->world_flags & PF_WorldFlag_DEEP)) ? kSourceDepth16 : kSourceDepth8;
}

// The depth code of a world whose own pixel format is `tag`: float for 'ae32',
// 16-bit for 'ae16', else 8-bit.
inline int32_t SourceDepthOfFormat(uint32_t tag) {
  return tag == kFmtARGB32 ? kSourceDepthFloat : (tag == kFmtARGB16 ? kSourceDepth16 : kSourceDepth8);
}

}  // namespace kova
