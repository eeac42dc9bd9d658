/*
 * Gives each pixel pass a process-wide id from an atomic counter, starting at 1 because 0 means no
 * pass.
 */
#include "engine/kernels/PixelSpans.h"

#include <atomic>

namespace kova {

void PreparePixelPass(KOVARenderContext& ctx, int32_t width) {
  static std::atomic<uint64_t> lastPassId{0};
  ctx.preparedPass.id = lastPassId.fetch_add(1, std::memory_order_relaxed) + 1;
  ctx.preparedPass.width = width;
}

}  // namespace kova
