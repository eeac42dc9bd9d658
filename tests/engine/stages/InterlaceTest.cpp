// The interlace stage: field flicker, combing and bob on the field of the
// context's time (60 fields a second in every refresh mode), at the three source
// depths. Expected values worked out by hand on a striped 4 x 8 fixture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "TestImage.h"
#include "engine/stages/Interlace.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/base/SamplerState.h"

namespace interlace_test {
namespace {

using kova_test::TestImage;

// Row j of the fixture on the 8-bit scale: R 255 on even rows and 0 on odd rows,
// G = 20 j, B = 100; alpha 255. Every column is the same.
constexpr int32_t kW = 4, kH = 8;

template <typename D>
struct Stripes {
  using Channel = typename D::Channel;
  TestImage image{kW, kH, kW * D::kBytesPerPixel};
  static Channel Scaled(float v8) {
    if constexpr (std::is_same_v<D, kova::DepthFloat>) return v8 / 255.0f;
    else if constexpr (std::is_same_v<D, kova::Depth16>) return Channel(std::lround(v8 / 255.0f * 32768.0f));
    else return Channel(v8);
  }
  Stripes() {
    for (int32_t j = 0; j < kH; ++j)
      for (int32_t i = 0; i < kW; ++i)
        image.SetPixel<Channel>(i, j, Scaled(255), Scaled(j % 2 == 0 ? 255.0f : 0.0f), Scaled(20.0f * j),
                                Scaled(100));
  }
};

struct Rgb {
  float r, g, b;
};

kova::KOVARenderContext Context(int32_t mode, int32_t timeValue = 0, int32_t timeScale = 59) {
  kova::KOVARenderContext ctx{};
  ctx.interlaceMode = mode;
  ctx.timeValue = timeValue;
  ctx.timeScale = timeScale;  // 59: t = timeValue / 60, one field per time unit
  ctx.apl = 0.5;
  ctx.refreshRate = 1;
  return ctx;
}

template <typename D = kova::Depth8>
Rgb Interlaced(const kova::KOVARenderContext& ctx, float sy, int32_t line, int32_t lineStep, Rgb in) {
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  static Stripes<D> stripes;
  kova::ApplyInterlace<D>(ctx, &stripes.image.world, kW, kH, 1.0f, sy, line, lineStep, &in.r, &in.g, &in.b);
  return in;
}

void ExpectRgb(const Rgb& got, const Rgb& want, const char* what, float tol = 1e-6f) {
  EXPECT_NEAR(got.r, want.r, tol) << what;
  EXPECT_NEAR(got.g, want.g, tol) << what;
  EXPECT_NEAR(got.b, want.b, tol) << what;
}

TEST(Interlace, ModeZeroAndBelowLeaveTheChannelsBitIdentical) {
  const float in[3] = {1.7f, -0.3f, 1e30f};
  for (int32_t mode : {0, -2}) {
    float c[3] = {in[0], in[1], in[2]};
    kova::ApplyInterlace8(Context(mode), nullptr, kW, kH, 1, 3, 1, 1, &c[0], &c[1], &c[2]);
    EXPECT_EQ(std::memcmp(c, in, sizeof in), 0) << mode;
  }
}

// apl 0.5: 0.55 + 0.2 × 0.5 = 0.65 on the inactive field; field 0 (t = 0) shows
// the even lines, so odd lines dim; one field later the even lines dim.
TEST(Interlace, FieldFlickerDimsTheInactiveFieldOnly) {
  const Rgb in{0.8f, 0.4f, 1.2f};
  ExpectRgb(Interlaced(Context(1, 0), 3, 3, 1, in), {0.52f, 0.26f, 0.78f}, "odd line, field 0");
  ExpectRgb(Interlaced(Context(1, 0), 2, 2, 1, in), {0.8f, 0.4f, 1.0f}, "even line, field 0: only the clamp");
  ExpectRgb(Interlaced(Context(1, 1), 2, 2, 1, in), {0.52f, 0.26f, 0.78f}, "even line, field 1");
  ExpectRgb(Interlaced(Context(1, 1), 3, 3, 1, in), {0.8f, 0.4f, 1.0f}, "odd line, field 1");
  kova::KOVARenderContext ctx = Context(1, 0);
  ctx.apl = 1.0;
  ExpectRgb(Interlaced(ctx, 3, 3, 1, {1, 1, 1}), {0.75f, 0.75f, 0.75f}, "apl 1");
  ctx.apl = 0.0;
  ExpectRgb(Interlaced(ctx, 3, 3, 1, {1, 1, 1}), {0.55f, 0.55f, 0.55f}, "apl 0");
}

// The field is int(t × 60) & 1 with t = timeValue / (timeScale + 1):
//  time scale 59 (t = v/60): t × 60 = v → 0 1 0 1 0 1 0 1;
//  time scale 24 (t = v/25): t × 60 = 2.4 v = 0, 2.4, 4.8, 7.2, 9.6, 12, 14.4, 16.8 → 0 0 0 1 1 0 0 0;
//  time scale 99 (t = v/100): 0.6 v = 0, 0.6, 1.2, 1.8, 2.4, 3.0, 3.6, 4.2 → 0 0 1 1 0 1 1 0.
// The refresh mode (50 Hz for PAL and SECAM) does not change it.
TEST(Interlace, FieldSequenceAtSixtyFieldsASecondInEveryRefreshMode) {
  struct Seq {
    int32_t timeScale;
    int32_t fields[8];
  };
  const Seq seqs[] = {{59, {0, 1, 0, 1, 0, 1, 0, 1}}, {24, {0, 0, 0, 1, 1, 0, 0, 0}}, {99, {0, 0, 1, 1, 0, 1, 1, 0}}};
  for (int32_t refresh : {1, 2, 3}) {
    for (const Seq& s : seqs) {
      for (int32_t v = 0; v < 8; ++v) {
        kova::KOVARenderContext ctx = Context(1, v, s.timeScale);
        ctx.refreshRate = refresh;
        EXPECT_EQ(kova::InterlaceField(ctx), s.fields[v]) << s.timeScale << " " << v << " refresh " << refresh;
        // The field decides which line dims: the odd line dims on field 0.
        const Rgb odd = Interlaced(ctx, 3, 3, 1, {1, 1, 1});
        EXPECT_NEAR(odd.r, s.fields[v] == 0 ? 0.65f : 1.0f, 1e-6) << s.timeScale << " " << v;
      }
    }
  }
}

TEST(Interlace, AbsurdTimesDoNotOverflowTheField) {
  kova::KOVARenderContext ctx = Context(1, 2147483647, 0);  // t ≈ 2.1e9 s, t × 60 beyond int32
  EXPECT_EQ(kova::InterlaceField(ctx), 1);                  // saturates at 2147483647, odd
}

// Combing, field 0, odd line 3 at sy = 3 with step 1: above = row 2 (1, 40/255, 100/255),
// below = row 4 (1, 80/255, 100/255); channel = (0.55 c + 0.45 (above + below)/2) × 0.85:
//  R (0.11 + 0.45) × 0.85 = 0.476; G (0.22 + 0.45 × 120/510) × 0.85 = 0.277;
//  B (0.33 + 0.45 × 200/510) × 0.85 = 0.4305.
// Step 2 reads rows 1 and 5 (R 0): R = 0.11 × 0.85 = 0.0935; G and B as before (20 + 100 = 40 + 80).
TEST(Interlace, CombingBlendsTheNeighbouringLinesOnTheInactiveField) {
  const Rgb in{0.2f, 0.4f, 0.6f};
  ExpectRgb(Interlaced(Context(2, 0), 3, 3, 1, in), {0.476f, 0.277f, 0.4305f}, "step 1");
  ExpectRgb(Interlaced(Context(2, 0), 3, 3, 2, in), {0.0935f, 0.277f, 0.4305f}, "step 2");
  ExpectRgb(Interlaced(Context(2, 0), 2, 2, 1, {1.3f, -0.1f, 0.5f}), {1.0f, 0.0f, 0.5f}, "active field: only the clamp");
}

// Bob, every line: field 0 moves odd lines down half a line (+0.5 × step) and even lines
// up; field 1 the other way. Channel = 0.4 c + 0.6 s, s bilinear in bytes (truncated):
//  field 0, line 3, sy 3 → 3.5: R (0 + 255)/2 = 127.5 → 127, G (60 + 80)/2 = 70:
//    R 0.08 + 0.6 × 127/255 = 0.3788235, G 0.16 + 0.6 × 70/255 = 0.3247059, B 0.24 + 0.6 × 100/255 = 0.4752941;
//  field 0, line 2, sy 2 → 1.5: R 127, G (20 + 40)/2 = 30 → G 0.16 + 0.6 × 30/255 = 0.2305882;
//  field 1, line 3, sy 3 → 2.5: G (40 + 60)/2 = 50 → 0.16 + 0.6 × 50/255 = 0.2776471;
//  field 0, line 3, step 2 → row 4: R 0.08 + 0.6 = 0.68, G 0.16 + 0.6 × 80/255 = 0.3482353.
TEST(Interlace, BobShiftsEveryLineHalfALineByField) {
  const Rgb in{0.2f, 0.4f, 0.6f};
  ExpectRgb(Interlaced(Context(3, 0), 3, 3, 1, in), {0.3788235f, 0.3247059f, 0.4752941f}, "field 0 odd");
  ExpectRgb(Interlaced(Context(3, 0), 2, 2, 1, in), {0.3788235f, 0.2305882f, 0.4752941f}, "field 0 even");
  ExpectRgb(Interlaced(Context(3, 1), 3, 3, 1, in), {0.3788235f, 0.2776471f, 0.4752941f}, "field 1 odd");
  ExpectRgb(Interlaced(Context(3, 0), 3, 3, 2, in), {0.68f, 0.3482353f, 0.4752941f}, "step 2");
}

TEST(Interlace, LineStepBelowOneActsAsOne) {
  const Rgb in{0.2f, 0.4f, 0.6f};
  for (int32_t mode : {2, 3}) {
    const Rgb one = Interlaced(Context(mode, 0), 3, 3, 1, in);
    for (int32_t step : {0, -3}) ExpectRgb(Interlaced(Context(mode, 0), 3, 3, step, in), one, "step", 0.0f);
  }
}

TEST(Interlace, ModesAboveThreeOnlyClamp) {
  ExpectRgb(Interlaced(Context(4, 0), 3, 3, 1, {1.5f, -0.5f, 0.25f}), {1.0f, 0.0f, 0.25f}, "mode 4");
}

// The same striped picture at 8 bits, 16 bits (× 32768/255, rounded) and float
// (/255): the three members agree within the 8-bit quantisation.
TEST(Interlace, TheThreeDepthsAgreeWithinQuantisation) {
  const Rgb in{0.2f, 0.4f, 0.6f};
  for (int32_t mode : {1, 2, 3})
    for (int32_t field : {0, 1})
      for (int32_t line : {2, 3}) {
        const kova::KOVARenderContext ctx = Context(mode, field);
        const float sy = float(line) + 0.25f;
        const Rgb a = Interlaced<kova::Depth8>(ctx, sy, line, 1, in);
        const Rgb b = Interlaced<kova::Depth16>(ctx, sy, line, 1, in);
        const Rgb c = Interlaced<kova::DepthFloat>(ctx, sy, line, 1, in);
        ExpectRgb(a, c, "8-bit against float", 1.0f / 255.0f);
        ExpectRgb(b, c, "16-bit against float", 1.0f / 32768.0f);
      }
}

TEST(Interlace, TheNamedMembersUseTheirDepth) {
  kova::SetSamplerEdgeMode(kova::kEdgeMirror);
  Stripes<kova::Depth16> s16;
  Stripes<kova::DepthFloat> sf;
  const kova::KOVARenderContext ctx = Context(3, 0);
  Rgb a{0.2f, 0.4f, 0.6f}, b = a;
  kova::ApplyInterlace16(ctx, &s16.image.world, kW, kH, 1, 3, 4, 1, &a.r, &a.g, &a.b);  // even line: row 2.5
  kova::ApplyInterlaceFloat(ctx, &sf.image.world, kW, kH, 1, 3, 4, 1, &b.r, &b.g, &b.b);
  // s at row 2.5: R 0.5, G 50/255, B 100/255 → R 0.08 + 0.3 = 0.38, G 0.2776471, B 0.4752941.
  ExpectRgb(b, {0.38f, 0.2776471f, 0.4752941f}, "float");
  ExpectRgb(a, b, "16-bit", 1.0f / 32768.0f);
}

}  // namespace
}  // namespace interlace_test
