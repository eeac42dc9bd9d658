// What the span renderer works out once for a span (SetSpanAheads) and how the
// span forms' questions take it: the runs of pixels sharing a source view and
// of pixels no stage can put under the blue screen, and the answers of
// SpanSourceView and SpanUnderBlueScreen over parts of a span with the runs set
// against those with none set (every pixel looked at).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "KernelFrameFixture.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/SpanAheads.h"
#include "engine/kernels/SpanSourceReads.h"
#include "engine/lanes/BlueScreenSpanLanes.h"

namespace kova {
namespace span_aheads_test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A span of zeroed states (no runs set) with the given views and blue weights.
std::vector<PixelState> SpanOf(const std::vector<const SamplerView*>& views, const std::vector<float>& weights) {
  std::vector<PixelState> s(views.size());
  for (size_t i = 0; i < s.size(); ++i) {
    std::memset(static_cast<void*>(&s[i]), 0, sizeof s[i]);
    s[i].sourceView = views[i];
    s[i].blueWeight = weights[i];
  }
  return s;
}

void Flat(int32_t, int32_t, float rgb[3]) { rgb[0] = rgb[1] = rgb[2] = 0.5f; }

TEST(SpanAheads, RunsCountThePixelsAheadThatShareTheViewAndStayClearOfTheBlueScreen) {
  const SamplerView a{}, b{};
  struct Case {
    const char* name;
    std::vector<const SamplerView*> views;
    std::vector<float> weights;
    bool blueScreenOn;
    std::vector<int32_t> same, clear;
  };
  const Case cases[] = {
      {"one view, blue screen off", {&a, &a, &a, &a}, {0, 0, 0, 0}, false, {4, 3, 2, 1}, {4, 3, 2, 1}},
      // The blue screen on: any pixel may be covered later, none is clear.
      {"one view, blue screen on", {&a, &a, &a}, {0, 0, 0}, true, {3, 2, 1}, {0, 0, 0}},
      // A pixel reading on its own and one of another view break the run.
      {"views change", {&a, &a, nullptr, &a, &b, &b}, {0, 0, 0, 0, 0, 0}, false, {2, 1, 1, 1, 2, 1},
       {6, 5, 4, 3, 2, 1}},
      // Covered already (fully or in part) breaks the clear run; a weight not
      // above 0 (0, below it, not a number) does not.
      {"covered already", {&a, &a, &a, &a, &a, &a}, {0, 1, -0.5f, kNaN, 0.25f, 0}, false, {6, 5, 4, 3, 2, 1},
       {1, 0, 2, 1, 0, 1}},
      {"one pixel", {nullptr}, {0}, false, {1}, {1}},
  };
  for (const Case& c : cases) {
    KOVARenderContext ctx{};
    ctx.blueScreenEnable = c.blueScreenOn;
    std::vector<PixelState> s = SpanOf(c.views, c.weights);
    SetSpanAheads(ctx, s.data(), int32_t(s.size()));
    for (size_t i = 0; i < s.size(); ++i) {
      EXPECT_EQ(s[i].sameViewAhead, c.same[i]) << c.name << ", pixel " << i;
      EXPECT_EQ(s[i].clearAhead, c.clear[i]) << c.name << ", pixel " << i;
    }
  }
}

TEST(SpanAheads, SpanQuestionsOverAnyPartGiveWhatLookingAtEveryPixelGives) {
  kova_test::KernelFrame frame(8, 4, 8, 0.5, {}, Flat);
  const SamplerView* view = PreparedSourceViewOf<Depth8>(frame.ctx);
  ASSERT_NE(view, nullptr);
  const SamplerView other{};
  struct Case {
    const char* name;
    std::vector<const SamplerView*> views;
    std::vector<float> weights;
    // Over s[first .. first + n − 1]: the span's view (null or the prepared
    // one) and whether a pixel is under the blue screen.
    int32_t first, n;
    bool hasView, underBlue;
  };
  const std::vector<const SamplerView*> mixed = {view, view, nullptr, view, view};
  const std::vector<float> oneCovered = {0, 0, 0, 0.5f, 0};
  const Case cases[] = {
      {"whole run", mixed, oneCovered, 0, 2, true, false},
      {"past the run", mixed, oneCovered, 0, 3, false, false},
      {"from inside", mixed, oneCovered, 1, 1, true, false},
      {"alone reader", mixed, oneCovered, 2, 1, false, false},
      {"after it", mixed, oneCovered, 3, 2, true, true},
      {"all of it", mixed, oneCovered, 0, 5, false, true},
      {"over the covered", mixed, oneCovered, 1, 3, false, true},
      {"last", mixed, oneCovered, 4, 1, true, false},
      // Every pixel shares a view that is not the context's prepared one.
      {"another view", {&other, &other, &other}, {0, 0, 0}, 0, 3, false, false},
      // No pixel: nothing differs from the prepared view, none is covered.
      {"none", mixed, oneCovered, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    for (bool blueScreenOn : {false, true}) {
      frame.ctx.blueScreenEnable = blueScreenOn;
      const std::string name = std::string(c.name) + (blueScreenOn ? ", blue screen on" : "");
      std::vector<PixelState> looked = SpanOf(c.views, c.weights);
      std::vector<PixelState> marked = looked;
      SetSpanAheads(frame.ctx, marked.data(), int32_t(marked.size()));
      for (const std::vector<PixelState>* s : {&looked, &marked}) {
        const PixelState* p = s->data() + c.first;
        const char* how = s == &looked ? " (no runs)" : " (runs set)";
        EXPECT_EQ(SpanSourceView<Depth8>(frame.ctx, p, c.n), c.hasView ? view : nullptr) << name << how;
        EXPECT_EQ(SpanUnderBlueScreen(p, c.n), c.underBlue) << name << how;
      }
    }
  }
}

}  // namespace
}  // namespace span_aheads_test
}  // namespace kova
