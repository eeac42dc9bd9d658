// Reads kept over a span for later groups: a record answers only for the span,
// the view and the places (bit for bit) it was kept for; the skirt group's read
// list takes kept runs as given, under each pixel's blue screen, and reads them
// afresh through any other view; the renderer's record is current only while
// it renders.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "KernelFrameFixture.h"
#include "SpanGroupRows8.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/BeamSkirtTrailSpanReads.h"
#include "engine/kernels/SpanKeptReads.h"
#include "shell/ParamIndex.h"

namespace kova::span_kept_reads_test {
namespace {

constexpr size_t kW = size_t(kPixelSpanWidth);

// A record kept for states[0 .. n − 1] through view at places x = i + 0.25,
// y = 3.5 (past n: the last pixel's), its ringing taps' samples tap k of pixel
// i = k + i / 100, read into the signal blocks as the signal path reads them.
struct KeptFixture {
  std::vector<PixelState> states = std::vector<PixelState>(kW);
  SamplerView views[2] = {};
  float fx[kW], fy[kW];
  SpanKeptReads kept;
  explicit KeptFixture(int32_t n) {
    for (size_t i = 0; i < kW; ++i) {
      fx[i] = float(std::min(i, size_t(n - 1))) + 0.25f;
      fy[i] = 3.5f;
    }
    const size_t ring = SpanKeptReads::kRingAt * kW;
    float *r = kept.SignalReds() + ring, *g = kept.SignalGreens() + ring, *b = kept.SignalBlues() + ring;
    for (size_t k = 0; k < 4; ++k)
      for (size_t i = 0; i < kW; ++i) r[k * kW + i] = g[k * kW + i] = b[k * kW + i] = float(k) + float(i) / 100.0f;
    kept.Clear();
    kept.KeepRinging(states.data(), n, &views[0], fx, fy);
  }
};

TEST(SpanKeptReads, AnswersOnlyForTheSpanViewAndPlacesBitForBit) {
  constexpr int32_t kN = 13;
  struct Case {
    const char* what;
    int32_t pixel;     // the place changed (−1: none)
    float x, y;        // its new place
    int32_t n;         // the span's count asked for
    int32_t view;      // which view is asked for
    int32_t statesAt;  // the states asked for start this far into the record's
    bool cleared;
    bool kept;
  };
  const float nextX = std::nextafter(5.25f, 6.0f), nextY = std::nextafter(3.5f, 0.0f);
  const Case cases[] = {
      {"the same span", -1, 0, 0, kN, 0, 0, false, true},
      {"the first pixel's x one bit on", 0, std::nextafter(0.25f, 1.0f), 3.5f, kN, 0, 0, false, false},
      {"a middle pixel's x one bit on", 5, nextX, 3.5f, kN, 0, 0, false, false},
      {"the last pixel's y one bit off", kN - 1, 12.25f, nextY, kN, 0, 0, false, false},
      {"a place moved to the same value", 7, 7.25f, 3.5f, kN, 0, 0, false, true},
      {"a place past the span moved", kN + 2, 40.0f, 9.0f, kN, 0, 0, false, true},
      {"another view", -1, 0, 0, kN, 1, 0, false, false},
      {"one pixel fewer", -1, 0, 0, kN - 1, 0, 0, false, false},
      {"the span's states from the second", -1, 0, 0, kN, 0, 1, false, false},
      {"cleared", -1, 0, 0, kN, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    KeptFixture f(kN);
    float x[kW], y[kW];
    std::memcpy(x, f.fx, sizeof x);
    std::memcpy(y, f.fy, sizeof y);
    if (c.pixel >= 0) {
      x[c.pixel] = c.x;
      y[c.pixel] = c.y;
    }
    if (c.cleared) f.kept.Clear();
    EXPECT_EQ(f.kept.RingingKeptFor(f.states.data() + c.statesAt, c.n, &f.views[c.view], x, y), c.kept) << c.what;
  }
  // +0 and −0 are equal numbers but other places' bits.
  KeptFixture zero(kN);
  zero.fx[4] = 0.0f;
  zero.kept.KeepRinging(zero.states.data(), kN, &zero.views[0], zero.fx, zero.fy);
  float x[kW];
  std::memcpy(x, zero.fx, sizeof x);
  x[4] = -0.0f;
  EXPECT_FALSE(zero.kept.RingingKeptFor(zero.states.data(), kN, &zero.views[0], x, zero.fy));
}

TEST(SpanKeptReads, HandsBackEachTapAsKept) {
  KeptFixture f(kPixelSpanWidth);
  const size_t taps[] = {SpanKeptReads::kLeft2, SpanKeptReads::kLeft1, SpanKeptReads::kRight1, SpanKeptReads::kRight2};
  for (size_t k = 0; k < 4; ++k)
    for (size_t i : {size_t(0), size_t(17), kW - 1}) {
      const float want = float(k) + float(i) / 100.0f;
      EXPECT_EQ(f.kept.Reds(taps[k])[i], want) << k << " " << i;
      EXPECT_EQ(f.kept.Greens(taps[k])[i], want) << k << " " << i;
      EXPECT_EQ(f.kept.Blues(taps[k])[i], want) << k << " " << i;
    }
}

TEST(SpanKeptReads, TheRecordIsCurrentOnlyInsideItsScope) {
  EXPECT_EQ(CurrentSpanKeptReads(), nullptr);
  SpanKeptReads outer, inner;
  {
    const SpanKeptReadsScope a(outer);
    EXPECT_EQ(CurrentSpanKeptReads(), &outer);
    {
      const SpanKeptReadsScope b(inner);
      EXPECT_EQ(CurrentSpanKeptReads(), &inner);
    }
    EXPECT_EQ(CurrentSpanKeptReads(), &outer);
  }
  EXPECT_EQ(CurrentSpanKeptReads(), nullptr);
}

// A ramp in red, green and blue, so every read place gives its own colour.
void KeptReadsRamp(int32_t x, int32_t y, float rgb[3]) {
  rgb[0] = float(x % 40) / 40.0f;
  rgb[1] = float(y % 6) / 6.0f;
  rgb[2] = float((x + 2 * y) % 9) / 9.0f;
}

TEST(SpanKeptReads, TheSkirtsReadListTakesKeptRunsUnderTheBlueScreen) {
  constexpr int32_t kN = 10, kWidth = 48, kHeight = 6;
  kova_test::KernelFrame frame(kWidth, kHeight, 8, 1.0, {}, KeptReadsRamp);
  const KOVARenderContext& ctx = frame.ctx;
  const SamplerView* view = PreparedSourceViewOf<Depth8>(ctx);
  ASSERT_NE(view, nullptr);
  const SamplerView otherView = *view;  // the same pixels, another view
  std::vector<PixelState> base = span_group_rows8::StatesBeforeGroup(ctx, kN, 2, 13);
  // Three rows of reads, 1.5 px apart, of each pixel; the middle row is given.
  const float given[3] = {0.25f, 0.5f, 0.75f};
  float gr[kN], gg[kN], gb[kN];
  for (int32_t i = 0; i < kN; ++i) gr[i] = given[0], gg[i] = given[1], gb[i] = given[2];
  auto list = [&](BeamSkirtTrailSpanReads& reads) {
    reads.Clear();
    for (int32_t k = 0; k < 3; ++k)
      for (int32_t i = 0; i < kN; ++i) reads.Add(i, 3.0f + float(i) * 2.0f + 1.5f * float(k), 2.25f);
  };
  struct Case {
    const char* what;
    int32_t blue;        // the pixel under the blue screen (−1: none)
    bool otherViewKept;  // the run was kept through another view
    bool noSpanView;     // a pixel reads the source the ordinary way
    bool takenAsGiven;
  };
  const Case cases[] = {
      {"through the span's view", -1, false, false, true},
      {"under half a blue screen", 4, false, false, true},
      {"kept through another view", -1, true, false, false},
      {"a span without one view", -1, false, true, false},
  };
  for (const Case& c : cases) {
    std::vector<PixelState> s = base;
    if (c.blue >= 0) CoverWithBlueScreen(s[size_t(c.blue)], 0.1f, 0.2f, 0.9f, 0.5f);
    if (c.noSpanView) s[3].sourceView = nullptr;
    static BeamSkirtTrailSpanReads fresh, taking;  // large: not on the stack
    list(fresh);
    fresh.Read(ctx, s.data(), kN);
    list(taking);
    taking.TakeKept(size_t(kN), size_t(kN), c.otherViewKept ? &otherView : view, gr, gg, gb);
    taking.Read(ctx, s.data(), kN);
    for (size_t k = 0; k < size_t(3 * kN); ++k) {
      const int32_t i = int32_t(k % size_t(kN));
      const bool given_here = c.takenAsGiven && k >= size_t(kN) && k < size_t(2 * kN);
      if (!given_here) {
        EXPECT_EQ(taking.Red(k), fresh.Red(k)) << c.what << ", read " << k;
        EXPECT_EQ(taking.Green(k), fresh.Green(k)) << c.what << ", read " << k;
        EXPECT_EQ(taking.Blue(k), fresh.Blue(k)) << c.what << ", read " << k;
        continue;
      }
      // Half the blue field (0.1, 0.2, 0.9) over half the given colour.
      const float want[3] = {i == c.blue ? 0.175f : 0.25f, i == c.blue ? 0.35f : 0.5f, i == c.blue ? 0.825f : 0.75f};
      EXPECT_FLOAT_EQ(taking.Red(k), want[0]) << c.what << ", read " << k;
      EXPECT_FLOAT_EQ(taking.Green(k), want[1]) << c.what << ", read " << k;
      EXPECT_FLOAT_EQ(taking.Blue(k), want[2]) << c.what << ", read " << k;
    }
  }
}

// Groups 7 (the signal path, which keeps its taps) to 13 (the beam skirt) over
// one span with the renderer's record current, against the one-pixel forms on
// each pixel: under settings where the later groups take the kept taps (and
// the interlace the kept cross's rows), and where something between moves a
// pixel's place or puts it under the blue screen (the taps then read afresh,
// or taken under the blue screen).
TEST(SpanKeptReads, LaterGroupsTakingTheKeptTapsGiveTheOnePixelForms) {
  constexpr int32_t kRowW = 72, kRowH = 6, kN = kPixelSpanWidth;
  struct Case {
    const char* what;
    kova_test::KernelSettings settings;
    int32_t moved;  // the pixel whose place moves half a pixel after group `after` (−1: none)
    int32_t blue;   // the pixel put under the blue screen after group `after` (−1: none)
    int after = 7;
  };
  const Case cases[] = {
      {"defaults", {}, -1, -1},
      {"a place moved after the signal path", {}, 9, -1},
      {"a pixel under the blue screen after the signal path", {}, -1, 20},
      {"signal loss with the blue screen",
       {{kParamSignalLoss, 100}, {kParamBlueScreenOnSignalLoss, 1}, {kParamConnectionType, 1}},
       -1,
       -1},
      {"the warp moving the places before the skirt", {{kParamWarpStrength, 60}}, -1, -1},
      // Combing reads the rows above and below: the kept cross's, unless the
      // place moved since the cross was taken (the encoding, group 10).
      {"combing", {{kParamInterlaceMode, 3}}, -1, -1},
      {"combing, a place moved after the cross was kept", {{kParamInterlaceMode, 3}}, 9, -1, 10},
      {"combing, a pixel under the blue screen after the cross was kept", {{kParamInterlaceMode, 3}}, -1, 20, 10},
  };
  for (const Case& c : cases)
    for (int32_t row : {2, 3}) {  // (combing reads on every other row)
      kova_test::KernelFrame frame(kRowW, kRowH, 8, 2.3, c.settings, KeptReadsRamp);
      const KOVARenderContext& ctx = frame.ctx;
      std::vector<PixelState> alone = span_group_rows8::StatesBeforeGroup(ctx, kRowW, row, 7);
      std::vector<PixelState> span(alone.begin(), alone.begin() + kN);
      SpanKeptReads record;
      const SpanKeptReadsScope scope(record);
      for (const PixelStageGroup8& group : PixelStageGroups8()) {
        if (group.number < 7 || group.number > 13) continue;
        for (PixelState& s : alone) group.run(ctx, s);
        RunStageOverSpan(group, ctx, span.data(), kN);
        if (group.number == 7) {
          float fx[kN], fy[kN];
          for (int32_t i = 0; i < kN; ++i) fx[i] = span[size_t(i)].fx, fy[i] = span[size_t(i)].fy;
          EXPECT_TRUE(record.RingingKeptFor(span.data(), kN, PreparedSourceViewOf<Depth8>(ctx), fx, fy)) << c.what;
        }
        if (group.number != c.after) continue;
        for (std::vector<PixelState>* states : {&alone, &span}) {
          if (c.moved >= 0) (*states)[size_t(c.moved)].fx += 0.5f;
          if (c.moved >= 0) (*states)[size_t(c.moved)].fy += 0.5f;
          if (c.blue >= 0) CoverWithBlueScreen((*states)[size_t(c.blue)], 0.1f, 0.2f, 0.9f, 0.6f);
        }
      }
      // The span forms keep the crosses without their alpha (no formula reads it).
      for (std::vector<PixelState>* states : {&alone, &span})
        for (PixelState& s : *states)
          for (WorkPixel* w : {&s.crossL, &s.crossR, &s.crossU, &s.crossD, &s.nL, &s.nR, &s.nU, &s.nD}) w->a = 0.0f;
      for (int32_t i = 0; i < kN; ++i)
        EXPECT_EQ(std::memcmp(&alone[size_t(i)], &span[size_t(i)], sizeof(PixelState)), 0)
            << c.what << ", row " << row << ", pixel " << i << ": " << alone[size_t(i)].R << " " << span[size_t(i)].R;
    }
}

}  // namespace
}  // namespace kova::span_kept_reads_test
