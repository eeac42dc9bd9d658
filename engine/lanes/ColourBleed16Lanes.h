// The 16-bit kernel's colour bleed and second encoding over a span's states in
// lanes: the formulas of engine/stages/ColourBleed16Form-inl.h on the widest
// vector unit the processor has (chosen at run time), the same bits as the
// one-float form.
#pragma once
#include <cstdint>

#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/PixelState.h"
#include "engine/stages/ColourBleed16.h"

namespace kova {

// A span's per-pixel inputs of the second encoding, kPixelSpanWidth values
// each (the lanes past the span set, e.g. 0): comb[j][c] channel c of the
// comb's source j (as in SecondEncoding16Of), the dot crawl wave, the RF
// chroma noise and 1 on odd rows (else 0).
struct SecondEncoding16Span {
  alignas(64) float comb[4][3][kPixelSpanWidth];
  alignas(64) float wave[kPixelSpanWidth], rf[kPixelSpanWidth], odd[kPixelSpanWidth];
};

#if KOVA_HAVE_HWY
// ColourBleed16Of on the colour of s[0 .. n − 1], then, where encode, the
// second encoding with the span's inputs (not SECAM: its flare hashes each
// pixel).
void ColourBleed16Lanes(const ColourBleed16Terms& t, bool encode, const SecondEncoding16Span& span, PixelState* s,
                        int32_t n);
#endif

}  // namespace kova
