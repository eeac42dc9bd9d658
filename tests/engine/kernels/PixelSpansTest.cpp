// Spans of a row behind the per-pixel callbacks: every kernel's callback, called
// by a fake iterate in row order, in a shuffled order and from 3 and 8 threads
// that split the spans between them, gives the bytes of each pixel rendered on
// its own; on a width that leaves a partial last span (333 = 20 x 16 + 13); a new
// pass on a context at the same address never serves the old pass's spans; and
// the plain span renderers give the same bytes as the callbacks; and the stages'
// span forms give the bytes of their one-pixel forms under every built-in look.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

#include "KernelFrameFixture.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "presets/BuiltinLooks.h"

namespace kova {
namespace {

using kova_test::KernelFrame;
using kova_test::KernelSettings;

constexpr int32_t kSpanW = 333, kSpanH = 7;

// Fine vertical and diagonal gratings beside flat colour, so neighbouring pixels differ.
void Gratings(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float((x / 2) % 2);
  rgb[1] = float(((x + y) / 3) % 2) * 0.8f;
  rgb[2] = x > 200 ? 0.5f : float(x % 7) / 6.0f;
}

// Settings with every neighbourhood read on: defaults, and a faulty composite set.
const KernelSettings kBusy = {{31, 60}, {135, 60}, {143, 60}, {144, 60}, {145, 40}, {137, 60}, {150, 10}};

template <typename Pixel>
struct Kernel;
template <>
struct Kernel<PF_Pixel8> {
  static constexpr int kDepth = 8;
  static PF_Pixel8 Alone(const KOVARenderContext& c, A_long x, A_long y) {
    return RenderPixel8Through(c, x, y, 1 << 30);
  }
  static constexpr auto Callback = RenderPixel8;
  static void Span(const KOVARenderContext& c, A_long x0, A_long y, int32_t n, PF_Pixel8* out,
                   StageForms forms = StageForms::kSpan) {
    RenderSpan8(c, x0, y, n, out, forms);
  }
};
template <>
struct Kernel<PF_Pixel16> {
  static constexpr int kDepth = 16;
  static PF_Pixel16 Alone(const KOVARenderContext& c, A_long x, A_long y) { return RenderPixel16At(c, x, y); }
  static constexpr auto Callback = RenderPixel16;
  static void Span(const KOVARenderContext& c, A_long x0, A_long y, int32_t n, PF_Pixel16* out,
                   StageForms forms = StageForms::kSpan) {
    RenderSpan16(c, x0, y, n, out, forms);
  }
};
template <>
struct Kernel<PF_PixelFloat> {
  static constexpr int kDepth = 32;
  static PF_PixelFloat Alone(const KOVARenderContext& c, A_long x, A_long y) { return RenderPixelFloatAt(c, x, y); }
  static constexpr auto Callback = RenderPixelFloat;
  static void Span(const KOVARenderContext& c, A_long x0, A_long y, int32_t n, PF_PixelFloat* out,
                   StageForms forms = StageForms::kSpan) {
    RenderSpanFloat(c, x0, y, n, out, forms);
  }
};

template <typename Pixel>
std::vector<Pixel> AloneFrame(const KOVARenderContext& ctx) {
  std::vector<Pixel> out(size_t(kSpanW) * kSpanH);
  for (int32_t y = 0; y < kSpanH; ++y)
    for (int32_t x = 0; x < kSpanW; ++x) out[size_t(y) * kSpanW + size_t(x)] = Kernel<Pixel>::Alone(ctx, x, y);
  return out;
}

// A fake iterate: a new pass, then the callback for the pixels in `order`
// (indices y * width + x), the k-th handed to thread k % threads (one: this thread).
template <typename Pixel>
std::vector<Pixel> IterateFrame(KOVARenderContext& ctx, const std::vector<int32_t>& order, int threads) {
  PreparePixelPass(ctx, kSpanW);
  std::vector<Pixel> out(size_t(kSpanW) * kSpanH);
  auto work = [&](int t) {
    for (size_t k = size_t(t); k < order.size(); k += size_t(threads)) {
      const int32_t i = order[k];
      Kernel<Pixel>::Callback(&ctx, i % kSpanW, i / kSpanW, nullptr, &out[size_t(i)]);
    }
  };
  if (threads == 1) {  // on this thread, so what it holds stays from one pass to the next
    work(0);
    return out;
  }
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) pool.emplace_back(work, t);
  for (std::thread& th : pool) th.join();
  return out;
}

template <typename Pixel>
bool SameBytes(const std::vector<Pixel>& a, const std::vector<Pixel>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Pixel)) == 0;
}

template <typename Pixel>
class PixelSpans : public ::testing::Test {};
using Pixels = ::testing::Types<PF_Pixel8, PF_Pixel16, PF_PixelFloat>;
TYPED_TEST_SUITE(PixelSpans, Pixels);

TYPED_TEST(PixelSpans, CallbacksInAnyOrderOnAnyThreadsGiveThePixelsRenderedAlone) {
  for (const KernelSettings& settings : {KernelSettings{}, kBusy}) {
    KernelFrame frame(kSpanW, kSpanH, Kernel<TypeParam>::kDepth, 1.37, settings, Gratings);
    const std::vector<TypeParam> alone = AloneFrame<TypeParam>(frame.ctx);
    std::vector<int32_t> rowOrder(size_t(kSpanW) * kSpanH);
    std::iota(rowOrder.begin(), rowOrder.end(), 0);
    std::vector<int32_t> shuffled = rowOrder;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(40));
    EXPECT_TRUE(SameBytes(IterateFrame<TypeParam>(frame.ctx, rowOrder, 1), alone)) << "row order";
    EXPECT_TRUE(SameBytes(IterateFrame<TypeParam>(frame.ctx, shuffled, 1), alone)) << "shuffled";
    for (int threads : {3, 8}) {
      EXPECT_TRUE(SameBytes(IterateFrame<TypeParam>(frame.ctx, rowOrder, threads), alone)) << threads << " threads";
      EXPECT_TRUE(SameBytes(IterateFrame<TypeParam>(frame.ctx, shuffled, threads), alone))
          << threads << " threads, shuffled";
    }
    // The plain span renderer over whole rows.
    std::vector<TypeParam> rows(alone.size());
    for (int32_t y = 0; y < kSpanH; ++y) Kernel<TypeParam>::Span(frame.ctx, 0, y, kSpanW, &rows[size_t(y) * kSpanW]);
    EXPECT_TRUE(SameBytes(rows, alone)) << "whole rows";
  }
}

// Every built-in look's own values (its "Color" aside) over the defaults: each
// kernel's rows rendered with the stages' span forms give the bytes of every
// stage's one-pixel form, in full spans and in the partial last one.
TYPED_TEST(PixelSpans, SpanFormsGiveTheOnePixelFormsBytesUnderEveryLook) {
  constexpr int32_t kLookRows = 2;
  for (const BuiltinLook& look : BuiltinLooks()) {
    KernelSettings settings;
    for (const LookEntry& e : look.entries) {
      if (e.color.channels == 0) settings.emplace_back(int(e.param), e.value);
    }
    KernelFrame frame(kSpanW, kLookRows, Kernel<TypeParam>::kDepth, 2.71, settings, Gratings);
    std::vector<TypeParam> spanForms(static_cast<size_t>(kSpanW)), onePixel(static_cast<size_t>(kSpanW));
    for (int32_t y = 0; y < kLookRows; ++y) {
      Kernel<TypeParam>::Span(frame.ctx, 0, y, kSpanW, spanForms.data(), StageForms::kSpan);
      Kernel<TypeParam>::Span(frame.ctx, 0, y, kSpanW, onePixel.data(), StageForms::kOnePixel);
      EXPECT_TRUE(SameBytes(spanForms, onePixel)) << "look " << look.number << ", row " << y;
    }
  }
}

// A frame whose context is rebuilt at the same address with other settings: the
// second pass renders its own pixels, never the spans this thread kept from the first.
TYPED_TEST(PixelSpans, ANewPassAtTheSameAddressIsNeverServedOldSpans) {
  KernelFrame frame(kSpanW, kSpanH, Kernel<TypeParam>::kDepth, 1.37, {}, Gratings);
  KernelFrame busy(kSpanW, kSpanH, Kernel<TypeParam>::kDepth, 1.37, kBusy, Gratings);
  const std::vector<TypeParam> busyAlone = AloneFrame<TypeParam>(busy.ctx);
  std::vector<int32_t> order(size_t(kSpanW) * kSpanH);
  std::iota(order.begin(), order.end(), 0);
  const std::vector<TypeParam> plain = IterateFrame<TypeParam>(frame.ctx, order, 1);
  ASSERT_FALSE(SameBytes(plain, busyAlone)) << "the two settings must differ for this test to mean anything";
  // The last span of the last row is held; the same address takes the other
  // context, and its pass starts at that span.
  std::memcpy(static_cast<void*>(&frame.ctx), &busy.ctx, sizeof(KOVARenderContext));
  std::reverse(order.begin(), order.end());
  EXPECT_TRUE(SameBytes(IterateFrame<TypeParam>(frame.ctx, order, 1), busyAlone));
}

}  // namespace
}  // namespace kova
