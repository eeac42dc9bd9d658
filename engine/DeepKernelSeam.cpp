#include "engine/DeepKernelSeam.h"

#include <atomic>
#include <cstdio>

namespace kova {

void NoteMissingPixelKernel(bool isFloat) {
  static std::atomic<bool> noted16{false}, notedFloat{false};
  std::atomic<bool>& noted = isFloat ? notedFloat : noted16;
  if (!noted.exchange(true))
    std::fprintf(stderr, "kova: the %s pixel kernel is not built yet; %s frames are copies of the input\n",
                 isFloat ? "float" : "16-bit", isFloat ? "float" : "16-bit");
}

}  // namespace kova
