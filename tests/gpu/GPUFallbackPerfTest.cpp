// The timing-line budget of the GPU smart render's CPU fallback.
#include <gtest/gtest.h>

#include "gpu/GPUFallbackPerf.h"

namespace kova {
namespace {

TEST(GPUFallbackPerf, FramesUpTo240ThenEverySixtiethWriteTheirLine) {
  const struct {
    uint32_t frame;
    bool written;
  } cases[] = {{1, true},    {240, true},  {241, false}, {299, false},
               {300, true},  {301, false}, {360, true},  {3601, false}};
  for (const auto& c : cases) EXPECT_EQ(FallbackPerfLineWithinBudget(c.frame), c.written) << c.frame;
}

}  // namespace
}  // namespace kova
