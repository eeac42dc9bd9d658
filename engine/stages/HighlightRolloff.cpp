#include "engine/stages/HighlightRolloff.h"

#include <algorithm>

#include "engine/base/PixelShared.h"

namespace kova {

void CompressHighlights(const KOVARenderContext& ctx, PixelState& s) {
  const float k = float(ctx.beamGain) * 0.06f;
  auto roll = [k](float& c) {
    if (c > 0.85f) c = (c - 0.85f) * (1.0f - k) + 0.85f;
  };
  roll(s.R);
  roll(s.G);
  roll(s.B);
}

void DesaturateHighlights(const KOVARenderContext& ctx, PixelState& s) {
  const float k = float(ctx.beamGain) * 0.06f;
  const float d = std::min(0.12f, std::max(0.0f, std::max(s.R, std::max(s.G, s.B)) - 0.85f) * k);
  const float y = d * L601(s.R, s.G, s.B);
  s.R = (1.0f - d) * s.R + y;
  s.G = (1.0f - d) * s.G + y;
  s.B = (1.0f - d) * s.B + y;
}

}  // namespace kova
