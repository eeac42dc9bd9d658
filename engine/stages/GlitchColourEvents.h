// The two colour events of a sync glitch, shared by the 8-bit kernel's
// picture-wide glitch events and the float kernel's glitch colour: a colour
// kill and digital noise. The kernels differ only in the time slot the hashes
// read, so the slots are the caller's.
#pragma once
#include <cstdint>

#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/KernelTraits.h"
#include "engine/base/PixelShared.h"
#include "engine/kernels/PixelState.h"

namespace kova {

// Colour kill: y = L601; when H(slot, 4, 111) < 0.5 the pixel turns grey (R = G
// = B = y), otherwise red becomes 1.5 y and green and blue keep half their own value.
template <typename K>
inline void GlitchColourKill(const KOVARenderContext& ctx, PixelState& s, int32_t slot) {
  const float Y = L601(s.R, s.G, s.B);
  if (K::H(ctx, slot, 4, 111) < 0.5f) {
    s.R = s.G = s.B = Y;
  } else {
    s.R = 1.5f * Y;
    s.G = s.G * 0.5f;
    s.B = s.B * 0.5f;
  }
}

// Digital noise: where H(px, py, slot) > 0.9 the pixel turns white when H(px,
// py, flashSlot) > 0.5, else black.
template <typename K>
inline void GlitchDigitalNoise(const KOVARenderContext& ctx, PixelState& s, int32_t slot, int32_t flashSlot) {
  if (!(K::H(ctx, s.px, s.py, slot) > 0.9f)) return;
  const float c = K::H(ctx, s.px, s.py, flashSlot) > 0.5f ? 1.0f : 0.0f;
  s.R = s.G = s.B = c;
}

}  // namespace kova
