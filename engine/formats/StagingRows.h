// Row converters between host images (A, R, G, B in 8-bit or float) and GPU
// staging buffers (four floats B, G, R, A). Every converter reverses the order
// of the four channels: destination channel k comes from source channel 3 - k.
// Each side has its own row pitch in bytes (rows may be padded; the padding of
// the destination is never written). A null pointer, or a width or height of 0
// or less, writes nothing.
//
// Float to byte here truncates: int(min(1, max(0, x)) * 255), so 0.999 gives 254
// and NaN gives 0 (unlike the rounding quantiser of the image conversions).
// Byte to float multiplies by 0.003921569, the single-precision value nearest 1/255.
#pragma once
#include <cstdint>

namespace kova {

void ConvertARGB8ToBGRAFloat(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                             int32_t height);
void ConvertARGBFloatToBGRAFloat(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                                 int32_t height);
void ConvertBGRAFloatToARGBFloat(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                                 int32_t height);
void ConvertBGRAFloatToARGB8(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                             int32_t height);
void ConvertARGBFloatToBGRA8(const void* src, int64_t srcPitch, void* dst, int64_t dstPitch, int32_t width,
                             int32_t height);

// The staging byte of one float channel.
uint8_t StagingByte(float x);

}  // namespace kova
