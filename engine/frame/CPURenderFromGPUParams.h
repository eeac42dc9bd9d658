// The CPU render of a frame whose settings are a GPU parameter block: the
// editing host's GPU filter falls back to it with the frame read back into
// 8-bit memory (4 bytes a pixel, alpha, red, green, blue). The context is
// filled from the block, the 8-bit kernel runs serially on the calling thread,
// on a coarser grid whose cells are repeated when the block asks for one.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "gpu/KOVA_Shared.h"
#include "platform/ae/EffectAPI.h"

namespace kova {

// Fills a zero-filled context from the block for a source world `srcWorld`
// (its width and height are the frame's): the fields named alike in the
// context and the block copied plainly (widened; integers truncated; switches
// on above 0.5), then the values this builder sets itself (Premiere host, no
// origin, no trail or reflection, neutral colour temperature, DRS and Fast Mode
// off, wire seed 0, no persistence weights, scanline opacity in percent, the
// screen-space fallbacks, the glitch on-flags from their strengths, the refresh
// mode (Auto decided from the source), the grid step and the beam spot,
// flicker and scanline values of the frame). CRT Gamma and `downsampleScale`
// are held to the ranges the kernels honour (KOVA_CRT_GAMMA_MIN .. _MAX, at most
// KOVA_DOWNSAMPLE_SCALE_MAX), so a hostile block neither gives NaN nor runs long.
void BuildRenderContextFromBlock(const KOVAGPUParams& block, PF_EffectWorld* srcWorld, KOVARenderContext& ctx);

}  // namespace kova

// Renders `src` into `dst` (both width x height, rows srcRowBytes and
// dstRowBytes apart). 0 on success; -1 when src, dst or block is null, a side
// is not above 0, a row pitch cannot hold `width` pixels, or the grid's buffer
// cannot be had: the caller then passes the frame through.
int KOVA_CPURenderFromGPUParams(const void* src, int32_t srcRowBytes, void* dst, int32_t dstRowBytes, int32_t width,
                                int32_t height, const KOVAGPUParams* block);
