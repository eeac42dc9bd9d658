// The editing host's GPU frames on the CPU: rows of four floats or four halves
// in the order B, G, R, A, and the 8-bit pictures (A, R, G, B, 4 x width bytes a
// row) that the CPU render and the last-frame snapshot hold. A channel goes to a
// byte rounded, floor(min(v, 1) x 255 + 0.5), with NaN and negatives 0; a byte
// comes back as b / 255, and a half written back truncates its mantissa.
#pragma once
#include <cstdint>

namespace kova {

// IEEE binary16 bits to float, exactly: infinities and NaNs keep their
// mantissa (moved up 13 bits), subnormals are normalised.
float HalfToFloat(uint16_t h);

// Float to binary16 bits, the mantissa truncated: beyond the half range (2^16
// and above), infinity and NaN give infinity of the value's sign; below the
// smallest normal half (2^-14) a zero of the value's sign.
uint16_t FloatToHalfTruncate(float v);

// One channel of a GPU frame as a byte of the 8-bit picture.
uint8_t FrameChannelToByte(float v);

// Bytes per packed row of a frame `width` pixels wide: 16 a pixel for floats,
// 8 for halves.
inline uint64_t PackedFrameRowBytes(uint64_t width, bool half) { return width * (half ? 8u : 16u); }

// `height` rows of a frame (rows `srcRowBytes` apart, halves when `half`) into
// the 8-bit picture `dst` (4 x width bytes a row, A, R, G, B).
void UnpackFrameToARGB8(const void* src, uint64_t srcRowBytes, bool half, uint32_t width, uint32_t height,
                        uint8_t* dst);

// The 8-bit picture `src` (4 x width bytes a row) into `height` frame rows
// `dstRowBytes` apart; the bytes of a row beyond its pixels are not written.
void RepackARGB8ToFrame(const uint8_t* src, uint32_t width, uint32_t height, bool half, void* dst,
                        uint64_t dstRowBytes);

}  // namespace kova
