/*
 * Limits a stderr notice to one per process: concurrent callers race on one atomic flag and a
 * single caller wins.
 */
#include "engine/DeepKernelSeam.h"

#include <atomic>
#include <cstdio>

namespace kova {

void NoteMissingPixelKernel() {
  static std::atomic<bool> noted{false};
  if (!noted.exchange(true))
    std::fprintf(stderr, "kova: the float pixel kernel is not built yet; float frames are copies of the input\n");
}

}  // namespace kova
