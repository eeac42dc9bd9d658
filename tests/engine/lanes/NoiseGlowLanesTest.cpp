// The noise and glow group's lane forms against the one-pixel forms: on every
// vector target built in and supported by this processor, whole spans and
// spans with a tail, colours out of range, negative zero, infinite and NaN,
// rows on and between the tie wires, and hash inputs at the ends of the
// integer range whose offsets wrap (the noise's lane hashes). Every channel must keep the same bits.
#include <gtest/gtest.h>

#if KOVA_HAVE_HWY
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/base/HashNoise.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/kernels/PixelSpans.h"
#include "engine/lanes/NoiseGlowLanes.h"
#include "engine/lanes/VectorMath.h"
#include "engine/stages/NoiseGlow.h"
#include "hwy/targets.h"
#include "tests/support/DefaultPixelState.h"

namespace kova {
namespace noise_glow_lanes_test {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Channel values from a fixed sequence, with the awkward ones mixed in.
float ChannelAt(uint32_t& v) {
  static constexpr float kOdd[] = {kNaN, -0.0f, 1.5f, -0.25f, kInf, -kInf, 0.0f, 1.0f};
  v = v * 1664525u + 1013904223u;
  if ((v >> 28) == 0) return kOdd[(v >> 8) & 7u];
  return float(v >> 8) / 16777216.0f;
}

// A span of n states: colours and neighbours from the sequence, columns and
// rows near the ends of the integer range, rows of the source across the
// picture (some on a tie wire, one NaN).
std::vector<PixelState> Span(int32_t n, uint32_t seed) {
  std::vector<PixelState> s(size_t(n), test::DefaultPixelState());
  uint32_t v = seed;
  static constexpr int32_t kColumns[] = {0, 1, -1, 2147483647, -2147483647 - 1, 2147483640, 319, -20};
  for (int32_t i = 0; i < n; ++i) {
    PixelState& p = s[size_t(i)];
    p.R = ChannelAt(v), p.G = ChannelAt(v), p.B = ChannelAt(v);
    for (WorkPixel* w : {&p.nL, &p.nR, &p.nU, &p.nD}) *w = WorkPixel{1.0f, ChannelAt(v), ChannelAt(v), ChannelAt(v)};
    // The offsets wrap at the ends of the range, as the kernels' hash inputs do.
    p.px = int32_t(uint32_t(kColumns[size_t(i) % 8]) + uint32_t(i));
    p.py = int32_t(uint32_t(kColumns[size_t(i + 3) % 8]) - uint32_t(i));
    p.pf = kColumns[size_t(i + 5) % 8];
    p.fx = float(i) * 1.37f - 3.0f;
    p.fy = i == 5 ? kNaN : float(i) * 7.1f;  // the wires of a 100-row picture at 33.3, 50 and 66.7
    p.tubeY = float(i) * 0.05f - 0.4f;
    p.tubeR = i == 3 ? kNaN : float(i) * 0.09f;
    p.fieldRate = i % 3 == 0 ? 50.0f : 60.0f;
    p.noiseFlicker = ChannelAt(v) * 0.01f;
    p.rfPattern = -ChannelAt(v) * 0.01f;
  }
  return s;
}

KOVARenderContext GroupContext(int32_t quality) {
  KOVARenderContext ctx{};
  ctx.width = 320;
  ctx.height = 100;
  ctx.quality = quality;
  ctx.colorBleed = 40.0;
  ctx.combQuality = 30.0;
  ctx.noise = 37.0;
  ctx.wireSeed = -123457;
  ctx.maskType = 2;
  ctx.tieWireCount = 3;
  ctx.tieWireDark = 60.0;
  ctx.beamGain = 1.3;
  return ctx;
}

bool SameColour(const PixelState& a, const PixelState& b) {
  return std::bit_cast<uint32_t>(a.R) == std::bit_cast<uint32_t>(b.R) &&
         std::bit_cast<uint32_t>(a.G) == std::bit_cast<uint32_t>(b.G) &&
         std::bit_cast<uint32_t>(a.B) == std::bit_cast<uint32_t>(b.B);
}

// lanes(states, n) against onePixel(state, i, n) on each state i, on every
// target, for whole spans and tails.
template <typename Lanes, typename OnePixel>
void ExpectLanesGiveOnePixelBits(const char* what, Lanes lanes, OnePixel onePixel) {
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (int32_t n : {16, 11, 1}) {
      std::vector<PixelState> expected = Span(n, 77u + uint32_t(n)), got = expected;
      for (int32_t i = 0; i < n; ++i) onePixel(expected[size_t(i)], i, n);
      lanes(got.data(), n);
      for (int32_t i = 0; i < n; ++i)
        EXPECT_TRUE(SameColour(got[size_t(i)], expected[size_t(i)]))
            << what << " on " << hwy::TargetName(target) << ", span of " << n << ", pixel " << i << ": "
            << got[size_t(i)].R << " " << got[size_t(i)].G << " " << got[size_t(i)].B << " for "
            << expected[size_t(i)].R << " " << expected[size_t(i)].G << " " << expected[size_t(i)].B;
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

TEST(NoiseGlowLanes, ColourStagesGiveTheOnePixelFormsBits) {
  for (int32_t quality : {1, 2, 3}) {
    const KOVARenderContext ctx = GroupContext(quality);
    ExpectLanesGiveOnePixelBits(
        "comb", [&](PixelState* s, int32_t n) { ChromaCombLanes(ctx, s, n, nullptr, nullptr, nullptr); },
        [&](PixelState& s, int32_t, int32_t) { ApplyChromaDelayComb<Kernel8>(ctx, s); });
  }
  const KOVARenderContext ctx = GroupContext(2);
  ExpectLanesGiveOnePixelBits(
      "signal noise",
      [&](PixelState* s, int32_t n) {
        float lumaHash[kPixelSpanWidth];
        SignalNoiseHashedLanes(s, n, ctx.wireSeed, SignalNoiseAmount8(ctx), kSignalNoiseHashes8, lumaHash);
        for (int32_t i = 0; i < n; ++i)
          EXPECT_EQ(std::bit_cast<uint32_t>(lumaHash[i]),
                    std::bit_cast<uint32_t>(HashNoiseWithSeed(ctx.wireSeed, s[i].px, s[i].py, s[i].pf)));
      },
      [&](PixelState& s, int32_t, int32_t) { AddSignalNoise<Kernel8>(ctx, s, SignalNoiseAmount8(ctx), kSignalNoiseHashes8); });
  ExpectLanesGiveOnePixelBits(
      "tie wires", [&](PixelState* s, int32_t n) { TieWiresLanes(ctx, s, n); },
      [&](PixelState& s, int32_t, int32_t) { ApplyTieWires(ctx, s); });
  KOVARenderContext ripple = ctx;
  ripple.voltageRippleStrength = 70.0;
  ripple.voltageRippleFreq = 3.3;
  ripple.voltageSagCoupling = 40.0;
  ripple.apl = 0.6;
  ExpectLanesGiveOnePixelBits(
      "voltage ripple", [&](PixelState* s, int32_t n) { VoltageRippleLanes(ripple, s, n); },
      [&](PixelState& s, int32_t, int32_t) { ApplyVoltageRippleColour(ripple, s); });
  ExpectLanesGiveOnePixelBits(
      "curvature shading", [&](PixelState* s, int32_t n) { CurvatureShadingLanes(s, n, 0.05f); },
      [&](PixelState& s, int32_t, int32_t) { ApplyCurvatureShadingWith(s, 0.05f, vmath::Pow(CurvatureShadingBase(s), 2.2f)); });
}

// The glow spread and the glow from reads in tap blocks (read t of pixel i at
// [t × kPixelSpanWidth + i]), the reads from the sequence.
TEST(NoiseGlowLanes, GlowsFromTheirReadsGiveTheOnePixelFormsBits) {
  constexpr int32_t W = kPixelSpanWidth;
  uint32_t v = 5u;
  alignas(64) float r[W * kGlowTaps], g[W * kGlowTaps], b[W * kGlowTaps];
  for (int32_t k = 0; k < W * kGlowTaps; ++k) r[k] = ChannelAt(v), g[k] = ChannelAt(v), b[k] = ChannelAt(v);
  auto taps = [&](int32_t p, int32_t count, WorkPixel* t) {
    for (int32_t i = 0; i < count; ++i) {
      const int32_t k = p + i * W;
      t[i] = WorkPixel{1.0f, r[k], g[k], b[k]};
    }
  };
  const KOVARenderContext ctx = GroupContext(2);
  ExpectLanesGiveOnePixelBits(
      "glow spread", [&](PixelState* s, int32_t n) { GlowSpreadLanes(s, n, 0.37f, r, g, b); },
      [&](PixelState& s, int32_t i, int32_t) {
        WorkPixel t[kGlowSpreadTaps];
        taps(i, kGlowSpreadTaps, t);
        GlowSpreadFrom(s, 0.37f, t);
      });
  // With the tie wires and the refresh flicker's gains in the same pass.
  alignas(64) float gain[W];
  for (int32_t i = 0; i < W; ++i) gain[i] = 0.5f + ChannelAt(v);
  ExpectLanesGiveOnePixelBits(
      "glow spread, tie wires and flicker gain",
      [&](PixelState* s, int32_t n) { GlowSpreadLanes(s, n, 0.37f, r, g, b, &ctx, gain); },
      [&](PixelState& s, int32_t i, int32_t) {
        WorkPixel t[kGlowSpreadTaps];
        taps(i, kGlowSpreadTaps, t);
        GlowSpreadFrom(s, 0.37f, t);
        ApplyTieWires(ctx, s);
        ScaleByRefreshFlickerGain(s, gain[i]);
      });
  ExpectLanesGiveOnePixelBits(
      "glow", [&](PixelState* s, int32_t n) { GlowLanes(s, n, float(ctx.beamGain), 0.3f, r, g, b); },
      [&](PixelState& s, int32_t i, int32_t) {
        WorkPixel t[kGlowTaps];
        taps(i, kGlowTaps, t);
        const WorkPixel gc = GlowColourFrom(t);
        AddGlowColour(s, GlowLightAmount(ctx, gc.r, gc.g, gc.b, 0.3f), gc.r, gc.g, gc.b);
      });
  // With the skirt's side reads in blocks 4 (left) and 5 (right).
  ExpectLanesGiveOnePixelBits(
      "glow with its skirt",
      [&](PixelState* s, int32_t n) {
        GlowLanes(s, n, float(ctx.beamGain), 0.3f, r, g, b, 0.45f, r + 4 * W, g + 4 * W, b + 4 * W);
      },
      [&](PixelState& s, int32_t i, int32_t) {
        WorkPixel t[kGlowTaps], left, right;
        taps(i, kGlowTaps, t);
        taps(4 * W + i, 1, &left);
        taps(5 * W + i, 1, &right);
        const WorkPixel gc = GlowColourFrom(t);
        const float v = GlowLightAmount(ctx, gc.r, gc.g, gc.b, 0.3f);
        AddGlowSkirt(s, left, right, 0.45f, v);
        AddGlowColour(s, v, gc.r, gc.g, gc.b);
      });
}

// A span of n pixels with t, tBase and fieldRate 2.5, 2.375 and 60 but one
// field moved to value: on pixel `at` (n: the state just past the span's
// end, which must not be seen), or on every pixel where at is -1; and
// whether the lanes must find every pixel's times the first one's.
struct TimesCase {
  int32_t n, at;
  float PixelState::*field;
  float value;
  bool same;
};

TEST(NoiseGlowLanes, SharedTimesAreTheFirstPixelsBitsOnEveryPixel) {
  const TimesCase cases[] = {
      {1, -1, &PixelState::t, 0.0f, true},
      {9, -1, &PixelState::t, 0.0f, true},
      {9, 8, &PixelState::t, 2.5000002f, false},
      {9, 3, &PixelState::tBase, 2.0f, false},
      {7, 6, &PixelState::fieldRate, 50.0f, false},
      {kPixelSpanWidth, kPixelSpanWidth - 1, &PixelState::fieldRate, 50.0f, false},
      {kPixelSpanWidth, 1, &PixelState::t, -2.5f, false},
      {kPixelSpanWidth, 0, &PixelState::tBase, 1.0f, false},
      // Zeros of other signs differ; the same NaN bits on every pixel do not.
      {13, 12, &PixelState::tBase, -0.0f, false},
      {13, -1, &PixelState::tBase, kNaN, true},
      {7, 7, &PixelState::t, 9.0f, true},
      {kPixelSpanWidth - 3, kPixelSpanWidth - 3, &PixelState::fieldRate, 50.0f, true},
  };
  for (int64_t target : hwy::SupportedAndGeneratedTargets()) {
    hwy::SetSupportedTargetsForTest(target);
    for (const TimesCase& c : cases) {
      std::vector<PixelState> s(size_t(c.n) + 1, test::DefaultPixelState());
      for (PixelState& p : s) {
        p.t = 2.5f, p.tBase = 2.375f, p.fieldRate = 60.0f;
        if (c.at < 0) p.*c.field = c.value;
      }
      if (c.at >= 0) s[size_t(c.at)].*c.field = c.value;
      EXPECT_EQ(SameRefreshTimesLanes(s.data(), c.n), c.same)
          << hwy::TargetName(target) << ", span of " << c.n << ", pixel " << c.at << " moved to " << c.value;
    }
  }
  hwy::SetSupportedTargetsForTest(0);
}

}  // namespace
}  // namespace noise_glow_lanes_test
}  // namespace kova
#endif  // KOVA_HAVE_HWY
