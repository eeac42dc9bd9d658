// Sampling the earlier-frame (trail) image of a render context.
#pragma once
#include "engine/frame/KOVARenderContext.h"

namespace kova {

// Red, green and blue (0..1 scale; float images as stored) of the context's
// trail image at (x, y), bilinearly in the image's own size and depth: 'ae32'
// float, 'ae16' (or any deep image) 16-bit, anything else 8-bit. Zeros when the
// context is null, the trail is not valid, or the image or its pixels are missing.
void SampleLayer(const KOVARenderContext* ctx, float x, float y, float* r, float* g, float* b);

// The same as SampleLayer.
void SampleEarlierFrames(const KOVARenderContext* ctx, float x, float y, float* r, float* g, float* b);

}  // namespace kova
