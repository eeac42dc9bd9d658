// The library preview's image helpers: the 32-bit bitmap of an image, its depth
// guessed when the host does not name it, the built-in test card, the
// nearest-neighbour shrink of a source, and the two blank tests over a grid of
// at most 8 x 8 samples. An image "has pixels" when it has a pixel pointer, a
// positive width and height and a row pitch that holds its width at its depth.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/ae/EffectAPI.h"
#include "platform/winui/WinGdi.h"

namespace kova {

// A pixel pointer and a positive width, height and row pitch.
bool PreviewImageHasPixels(const PF_EffectWorld* image);
// Pixels, and a row pitch that holds the width at the depth GuessWorldPixelFormat names.
bool PreviewImageHoldsPixels(const PF_InData* in_data, const PF_EffectWorld* image);
// The bytes a pixel of depth tag `tag` takes: 16 'ae32', 8 'ae16', else 4.
int32_t PreviewBytesPerPixel(uint32_t tag);

// Sample k of the blank tests' grid along a side of n pixels (k < PreviewSampleCount(n)):
// k x (n - 1) / min(n - 1, 7), 0 when n is 1.
int32_t PreviewSampleCount(int32_t n);
int32_t PreviewSampleIndex(int32_t k, int32_t n);

// 'argb', 'ae16' or 'ae32': "PF World Suite" 2's answer when it names something
// other than 'argb'; else from the layout, with a = max(1, width): pitch >= 16a
// 'ae32', then the deep flag or pitch >= 8a 'ae16', else 'argb'. A null image, a
// width or pitch of 0 or less gives 'argb'.
uint32_t GuessWorldPixelFormat(const PF_InData* in_data, const PF_EffectWorld* image);

// Empties the bitmap (pixels, size, header), then fills it from an image with
// pixels: a 40-byte header (width, -height, 1 plane, 32 bits), B, G, R, A bytes
// top-down. 16-bit channels give (min(c, 32768) x 255 + 16384) >> 15, float
// channels the rounding quantiser (NaN and negatives 0), bytes are copied.
void WorldToDib(const PF_InData* in_data, const PF_EffectWorld* image, BITMAPINFO* header,
                std::vector<uint8_t>* pixels, int* width, int* height);

// The test card into an 8-bit image: a soft gradient with a bright blob, colour
// bars over the top fifth of the rows, every other band of six rows darkened.
void DrawTestCard(PF_EffectWorld* image);

// dst (8-bit) pixel (j, i) = src pixel (j x srcW / dstW, i x srcH / dstH), made
// 8-bit as WorldToDib makes it.
void DownscaleWorldNearest(const PF_InData* in_data, const PF_EffectWorld* src, PF_EffectWorld* dst);

// No sample has a colour channel above 1 (8-bit), 256 (16-bit) or 0.005 (float).
// True for an image without pixels.
bool IsNearBlackWorld(const PF_InData* in_data, const PF_EffectWorld* image);
// No sample has any channel above 0 (8-bit), 1 (16-bit) or of magnitude above
// 0.0001 (float). True for an image without pixels.
bool IsZeroWorld(const PF_InData* in_data, const PF_EffectWorld* image);

}  // namespace kova
