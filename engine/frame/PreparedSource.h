// The context's source image resolved once for the frame's source samples.
// The frame driver prepares it when the source, its size and the sampler
// settings are final, just before the pixel pass; a view is used only while
// the context's source pointer, size, edge mode and origin switch are the ones
// it was prepared from (anyone who changes them afterwards prepares again, and
// a hand-made context that never prepares is read the ordinary way).
#pragma once
#include <type_traits>

#include "engine/frame/KOVARenderContext.h"
#include "engine/formats/PixelDepth.h"

namespace kova {

// Resolves the source views of the context's srcWorld, width, height, edge mode
// and origin switch at every depth, and marks them ready; and works out the
// composite carriers of the width (preparedCarriers, used while the width matches).
void PrepareSourceView(KOVARenderContext& ctx);

// The prepared view of depth D when it matches the context, else null.
template <typename D>
inline const SamplerView* PreparedSourceViewOf(const KOVARenderContext& ctx) {
  const PreparedSource& p = ctx.preparedSource;
  if (!p.ready || p.world != ctx.srcWorld || p.width != ctx.width || p.height != ctx.height ||
      p.edgeMode != ctx.edgeMode || p.useWorldOrigin != ctx.useWorldOrigin)
    return nullptr;
  if constexpr (std::is_same_v<D, Depth8>) return &p.view8;
  else if constexpr (std::is_same_v<D, Depth16>) return &p.view16;
  else return &p.viewFloat;
}

}  // namespace kova
