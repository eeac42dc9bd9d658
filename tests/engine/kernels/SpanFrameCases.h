// Whole frames rendered row by row with the stages' span forms and with their
// one-pixel forms, for each kernel's span tests: every row of each case's frame
// (its settings over the defaults) at each time must give the same bytes.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "KernelFrameFixture.h"
#include "engine/kernels/PixelSpans.h"

namespace kova_test {

struct SpanFrameCase {
  const char* name;
  KernelSettings settings;
};

// renderSpan(ctx, x0, y, n, out, forms) renders a row of Pixel at depth (8, 16
// or 32); picture(x, y, rgb) gives the input, w x h its size.
template <typename Pixel, size_t kCases, typename Picture, typename RenderSpan>
void ExpectSpanFramesGiveTheOnePixelBytes(const SpanFrameCase (&cases)[kCases], std::initializer_list<double> times,
                                          int depth, int32_t w, int32_t h, Picture picture, RenderSpan renderSpan) {
  for (const SpanFrameCase& c : cases) {
    for (double seconds : times) {
      KernelFrame frame(w, h, depth, seconds, c.settings, picture);
      std::vector<Pixel> spanForms(static_cast<size_t>(w)), onePixel(static_cast<size_t>(w));
      for (int32_t y = 0; y < h; ++y) {
        renderSpan(frame.ctx, 0, y, w, spanForms.data(), kova::StageForms::kSpan);
        renderSpan(frame.ctx, 0, y, w, onePixel.data(), kova::StageForms::kOnePixel);
        EXPECT_EQ(std::memcmp(spanForms.data(), onePixel.data(), spanForms.size() * sizeof(Pixel)), 0)
            << c.name << ", " << seconds << " s, row " << y;
      }
    }
  }
}

}  // namespace kova_test
