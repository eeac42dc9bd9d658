// The editing host's frame path: working depth and kernel by format, the
// reduced render and its replication, persistence and posterised fetches,
// failures at every scratch image, import, enlargement and export, and the
// context handed back unchanged with every handle and check-out returned.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "FakeHandles.h"
#include "tests/engine/FakeSuites.h"
#include "NeutralRenderContext.h"
#include "TestImage.h"
#include "engine/frame/PersistenceBlend.h"
#include "engine/formats/PixelFormats.h"
#include "engine/formats/PremiereFrame.h"
#include "engine/frame/PreparedSource.h"
#include "engine/kernels/RenderPixel16.h"
#include "engine/kernels/RenderPixel8.h"
#include "engine/kernels/RenderPixelFloat.h"
#include "engine/frame/RenderPremiereFormats.h"
#include "engine/formats/ScratchWorld.h"

namespace render_premiere_formats_test {
namespace {

using kova::KOVARenderContext;
using kova_test::FakeSuites;
using kova_test::TestImage;

constexpr int32_t kW = 6, kH = 4;

// A small editing host: the pixel-format suite of FakeSuites, host handles, and
// layer 0 check-outs that hand back `earlier` (recording the times asked for).
struct EditingHost {
  static inline EditingHost* current = nullptr;
  FakeSuites fake;
  kova::test::FakeHandles handles;
  PF_InData in{};
  TestImage* earlier = nullptr;
  std::vector<A_long> checkoutTimes;
  int checkins = 0;

  EditingHost() {
    current = this;
    in = fake.InData(true);
    in.utils = handles.utils();
    in.inter.checkout_param = &Checkout;
    in.inter.checkin_param = &Checkin;
    in.current_time = 3000;
    in.time_step = 1001;
    in.time_scale = 30000;
  }
  ~EditingHost() { current = nullptr; }
  static PF_Err Checkout(PF_ProgPtr, PF_ParamIndex index, A_long t, A_long, A_u_long, PF_ParamDef* p) {
    current->checkoutTimes.push_back(t);
    *p = PF_ParamDef{};
    if (index == 0 && current->earlier) {
      p->u.ld = current->earlier->world;
      // The checked-out layer is the earlier frame's format too.
      auto tag = current->fake.premiereFormats.find(&current->earlier->world);
      if (tag != current->fake.premiereFormats.end()) current->fake.premiereFormats[&p->u.ld] = tag->second;
    }
    return PF_Err_NONE;
  }
  static PF_Err Checkin(PF_ProgPtr, PF_ParamDef*) {
    ++current->checkins;
    return PF_Err_NONE;
  }
  bool Balanced() const {
    return handles.LiveCount() == 0 && handles.HeldLocks() == 0 && handles.Misuses() == 0 &&
           int(checkoutTimes.size()) == checkins && fake.Balance() == 0;
  }
};

// A frame of `tag` with a gradient picture written through the editing-host codecs.
struct Frame {
  TestImage image;
  Frame(EditingHost& host, uint32_t tag, int32_t w = kW, int32_t h = kH, int32_t rowbytes = 0)
      : image(w, h, rowbytes ? rowbytes : w * kova::PremiereBytesPerPixel(tag)) {
    host.fake.premiereFormats[&image.world] = tag;
    // A picture in an ARGB float image, exported into the frame.
    TestImage argb(w, h, w * 16);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        argb.SetPixel<float>(x, y, 1.0f, 0.1f + 0.12f * x, 0.8f - 0.15f * y, 0.3f + 0.05f * (x + y));
    if (RowsHoldFrame(tag, w, rowbytes)) kova::ExportPremiereFrame(&host.in, &argb.world, &image.world);
  }
  static bool RowsHoldFrame(uint32_t tag, int32_t w, int32_t rowbytes) {
    return rowbytes == 0 || rowbytes >= w * kova::PremiereBytesPerPixel(tag);
  }
  PF_EffectWorld* world() { return &image.world; }
};

std::vector<uint8_t> Pixels(const TestImage& i) { return i.bytes; }

// The picture the path should give: the input imported into the working depth,
// the kernel of that depth run over every pixel of the reduced grid d, each
// output pixel taking cell (x / d, y / d), exported into a frame of `tag`.
// An editing-host frame imported into a working image of `tag`'s working depth.
std::unique_ptr<TestImage> Imported(EditingHost& host, uint32_t tag, PF_EffectWorld* frame) {
  const uint32_t depth = kova::PremiereWorkingDepth(tag);
  auto img = std::make_unique<TestImage>(kW, kH, kW * kova::DepthBytesPerPixel(depth), 0,
                                         depth == kova::kFmtARGB16 ? PF_WorldFlag_DEEP : 0);
  EXPECT_EQ(kova::ImportPremiereFrame(&host.in, frame, &img->world), PF_Err_NONE);
  return img;
}

std::vector<uint8_t> ExpectedFrom(EditingHost& host, uint32_t tag, TestImage& src, KOVARenderContext ctx, int32_t d);

std::vector<uint8_t> Expected(EditingHost& host, uint32_t tag, PF_EffectWorld* input, KOVARenderContext ctx,
                              int32_t d) {
  return ExpectedFrom(host, tag, *Imported(host, tag, input), ctx, d);
}

// The same from a working image already made.
std::vector<uint8_t> ExpectedFrom(EditingHost& host, uint32_t tag, TestImage& src, KOVARenderContext ctx, int32_t d) {
  const uint32_t depth = kova::PremiereWorkingDepth(tag);
  const int32_t bpp = kova::DepthBytesPerPixel(depth);
  ctx.srcWorld = &src.world;
  ctx.downsampleFactor = d;
  ctx.lowResWidth = kW / d;
  ctx.lowResHeight = kH / d;
  kova::PrepareSourceView(ctx);
  TestImage cells(kW, kH, kW * bpp), full(kW, kH, kW * bpp);
  for (int32_t y = 0; y < kH / d; ++y)
    for (int32_t x = 0; x < kW / d; ++x) {
      uint8_t* out = cells.Row<uint8_t>(y) + x * bpp;
      if (depth == kova::kFmtARGB32) kova::RenderPixelFloat(&ctx, x, y, nullptr, reinterpret_cast<PF_PixelFloat*>(out));
      else if (depth == kova::kFmtARGB16) kova::RenderPixel16(&ctx, x, y, nullptr, reinterpret_cast<PF_Pixel16*>(out));
      else kova::RenderPixel8(&ctx, x, y, nullptr, reinterpret_cast<PF_Pixel8*>(out));
    }
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      std::memcpy(full.Row<uint8_t>(y) + x * bpp, cells.Row<uint8_t>(y / d) + (x / d) * bpp, size_t(bpp));
  Frame out(host, tag);
  EXPECT_EQ(kova::ExportPremiereFrame(&host.in, &full.world, out.world()), PF_Err_NONE);
  return Pixels(out.image);
}

// The neutral context of a 6 x 4 source at Half internal resolution.
KOVARenderContext HalfResolutionContext(PF_EffectWorld* src) {
  KOVARenderContext ctx = kova::test::NeutralRenderContext(src, 0.5);
  ctx.downsampleFactor = 2;
  ctx.lowResWidth = kW / 2;
  ctx.lowResHeight = kH / 2;
  return ctx;
}

PF_Err Render(EditingHost& host, KOVARenderContext& ctx, PF_EffectWorld* input, PF_EffectWorld* output) {
  kova::SuiteHandler suites(host.in.pica_basicP);
  return kova::RenderPremiereFormats(&host.in, suites, &ctx, input, output, 0, output->height);
}

bool SameRecord(const KOVARenderContext& a, const KOVARenderContext& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(RenderPremiereFormats, EachFormatRendersWithTheKernelOfItsWorkingDepth) {
  // 8-bit and 16-bit formats render reduced at Half (2 x 2 replication); the
  // three float formats at full size whatever Internal Resolution says.
  struct Case {
    uint32_t tag;
    int32_t d;
  } cases[] = {{kova::kFmtBGRA8, 2}, {kova::kFmtBGRA16, 2}, {kova::kFmtBGRA32, 1},
               {kova::kFmtBGRA32Linear, 1}, {kova::kFmtVUYA8, 2}, {kova::kFmtVUYA32, 1}};
  for (const Case& c : cases) {
    EditingHost host;
    Frame input(host, c.tag), output(host, c.tag);
    TestImage placeholder(kW, kH, kW * 4);
    KOVARenderContext ctx{};
    ctx = HalfResolutionContext(&placeholder.world);
    const std::vector<uint8_t> expected = Expected(host, c.tag, input.world(), ctx, c.d);
    KOVARenderContext before;
    std::memcpy(&before, &ctx, sizeof ctx);
    ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
    EXPECT_EQ(Pixels(output.image), expected) << std::hex << c.tag;
    EXPECT_NE(Pixels(output.image), Pixels(input.image)) << std::hex << c.tag;
    EXPECT_TRUE(SameRecord(ctx, before)) << std::hex << c.tag;
    EXPECT_TRUE(host.Balanced()) << std::hex << c.tag;
  }
}

TEST(RenderPremiereFormats, AReducedBgraFrameRepeatsEachRenderedPixelTwoByTwo) {
  EditingHost host;
  Frame input(host, kova::kFmtBGRA8), output(host, kova::kFmtBGRA8);
  KOVARenderContext ctx = HalfResolutionContext(input.world());
  ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
  for (int32_t y = 0; y < kH; ++y)
    for (int32_t x = 0; x < kW; ++x)
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(output.image.At<uint8_t>(x, y, c), output.image.At<uint8_t>(x & ~1, y & ~1, c)) << x << "," << y;
}

TEST(RenderPremiereFormats, AnUnlistedFormatOrAFailedQueryGivesACopy) {
  for (bool listed : {true, false}) {
    EditingHost host;
    Frame input(host, kova::kFmtBGRA8);
    TestImage output(kW, kH, kW * 4, 0x55);
    if (listed) host.fake.premiereFormats[&output.world] = kova::kFmtARGB8;  // not one of the six
    KOVARenderContext ctx = HalfResolutionContext(input.world());
    KOVARenderContext before;
    std::memcpy(&before, &ctx, sizeof ctx);
    ASSERT_EQ(Render(host, ctx, input.world(), &output.world), PF_Err_NONE);
    EXPECT_EQ(Pixels(output), Pixels(input.image)) << listed;
    EXPECT_TRUE(SameRecord(ctx, before));
    EXPECT_TRUE(host.Balanced());
  }
}

TEST(RenderPremiereFormats, MissingPiecesAre516) {
  EditingHost host;
  Frame input(host, kova::kFmtBGRA8), output(host, kova::kFmtBGRA8);
  KOVARenderContext ctx = HalfResolutionContext(input.world());
  kova::SuiteHandler suites(host.in.pica_basicP);
  PF_EffectWorld empty{};
  EXPECT_EQ(kova::RenderPremiereFormats(nullptr, suites, &ctx, input.world(), output.world(), 0, kH), 516);
  EXPECT_EQ(kova::RenderPremiereFormats(&host.in, suites, nullptr, input.world(), output.world(), 0, kH), 516);
  EXPECT_EQ(kova::RenderPremiereFormats(&host.in, suites, &ctx, &empty, output.world(), 0, kH), 516);
  EXPECT_EQ(kova::RenderPremiereFormats(&host.in, suites, &ctx, input.world(), nullptr, 0, kH), 516);
}

// Every scratch image that cannot be had (its handle not made, or not locked)
// ends the pass with a copy of the input; with persistence, posterised time,
// a reflection map and a trail, every one of the handles is tried in turn.
TEST(RenderPremiereFormats, AFailedScratchImageGivesACopyAndPutsEverythingBack) {
  // Handles in order with everything on: input, destination, accumulator, four
  // earlier frames (weight 0.5), reflection, trail, full-size target = 10.
  for (bool lockFails : {false, true}) {
    for (int n = 1; n <= 10; ++n) {
      EditingHost host;
      Frame input(host, kova::kFmtBGRA8), output(host, kova::kFmtBGRA8), earlier(host, kova::kFmtBGRA8);
      Frame refl(host, kova::kFmtBGRA8), trail(host, kova::kFmtBGRA8);
      host.earlier = &earlier.image;
      KOVARenderContext ctx = HalfResolutionContext(input.world());
      ctx.phosphorEnable = true;
      ctx.phosphorWeightR = 0.5;
      ctx.reflWorld = refl.world();
      ctx.trailWorld = trail.world();
      ctx.trailValid = true;
      KOVARenderContext before;
      std::memcpy(&before, &ctx, sizeof ctx);
      if (lockFails) host.handles.FailLockAt(n);
      else host.handles.FailNewAt(n);
      ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
      // The input, destination and full-size images are needed: without them the
      // input is copied. The others only drop their feature: the frame renders.
      const bool copied = n == 1 || n == 2 || n == 10;
      EXPECT_EQ(Pixels(output.image) == Pixels(input.image), copied) << n << " lock " << lockFails;
      EXPECT_TRUE(SameRecord(ctx, before)) << n;
      EXPECT_TRUE(host.Balanced()) << n;
    }
  }
}

TEST(RenderPremiereFormats, AFailedImportOrExportGivesWhatTheCopyCanGive) {
  // Import: a 'Bgra' input whose rows cannot hold 8 bytes a pixel; the copy into
  // the 'bgra' output cannot read it either, so the output keeps its bytes.
  {
    EditingHost host;
    Frame input(host, kova::kFmtBGRA16, kW, kH, kW * 4), output(host, kova::kFmtBGRA8);
    const std::vector<uint8_t> untouched = Pixels(output.image);
    KOVARenderContext ctx = HalfResolutionContext(input.world());
    KOVARenderContext before;
    std::memcpy(&before, &ctx, sizeof ctx);
    ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
    EXPECT_EQ(Pixels(output.image), untouched);
    EXPECT_TRUE(SameRecord(ctx, before));
    EXPECT_TRUE(host.Balanced());
    EXPECT_EQ(host.handles.Created(), 2);  // input and destination were made
  }
  // Export: a 'Bgra' output whose rows cannot hold its pixels; the copy of a
  // frame of the same format moves the rows as far as the shorter pitch reaches.
  {
    EditingHost host;
    Frame input(host, kova::kFmtBGRA16), output(host, kova::kFmtBGRA16, kW, kH, kW * 4);
    KOVARenderContext ctx = HalfResolutionContext(input.world());
    KOVARenderContext before;
    std::memcpy(&before, &ctx, sizeof ctx);
    ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
    for (int32_t y = 0; y < kH; ++y)
      EXPECT_EQ(std::memcmp(output.image.Row<uint8_t>(y), input.image.Row<uint8_t>(y), kW * 4), 0) << y;
    EXPECT_TRUE(SameRecord(ctx, before));
    EXPECT_TRUE(host.Balanced());
    EXPECT_EQ(host.handles.Created(), 3);  // input, destination, full-size target
  }
}

TEST(RenderPremiereFormats, PosterisedTimeFetchesTheFrameOfTheLastStep) {
  // 12 fps at a time scale of 30000 (a 30000/1001 clip):
  //  7007 / 30000 x 12 = 2.8028 -> 2 steps; 2 / 12 x 30000 = 5000.
  // 23023 / 30000 x 12 = 9.2092 -> 9 steps; 9 / 12 x 30000 = 22500.
  for (auto [now, fetched] : {std::pair<A_long, A_long>{7007, 5000}, {23023, 22500}}) {
    A_long t = -1;
    ASSERT_TRUE(kova::PosterizedFetchTime(12.0, now, 1001, 30000, &t));
    EXPECT_EQ(t, fetched);

    EditingHost host;
    host.in.current_time = now;
    Frame input(host, kova::kFmtBGRA8), output(host, kova::kFmtBGRA8), earlier(host, kova::kFmtBGRA8);
    // The fetched frame is black: the render of a black source differs from the input's.
    std::memset(earlier.image.bytes.data(), 0, earlier.image.bytes.size());
    host.earlier = &earlier.image;
    KOVARenderContext ctx = HalfResolutionContext(input.world());
    ctx.posterizeFPS = 12.0;
    ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
    EXPECT_EQ(host.checkoutTimes, std::vector<A_long>{fetched});
    EXPECT_EQ(Pixels(output.image), Expected(host, kova::kFmtBGRA8, earlier.world(), ctx, 2));
    EXPECT_TRUE(host.Balanced());
  }
  A_long t = 0;
  EXPECT_FALSE(kova::PosterizedFetchTime(0.0001, 7007, 1001, 30000, &t));
  EXPECT_FALSE(kova::PosterizedFetchTime(12.0, 7007, 0, 30000, &t));
  EXPECT_FALSE(kova::PosterizedFetchTime(12.0, 7007, 1001, 0, &t));
}

TEST(RenderPremiereFormats, PersistenceBlendsEarlierFramesIntoTheImportedInput) {
  // Weights 0.5, 0.25, 0: the strongest fades to 5 % after trunc(ln 0.05 / ln 0.5)
  // = 4 frames, fetched one time step apart before 3000.
  EditingHost host;
  Frame input(host, kova::kFmtBGRA16), output(host, kova::kFmtBGRA16), earlier(host, kova::kFmtBGRA16);
  host.earlier = &earlier.image;
  KOVARenderContext ctx = HalfResolutionContext(input.world());
  ctx.phosphorEnable = true;
  ctx.phosphorWeightR = 0.5;
  ctx.phosphorWeightG = 0.25;
  ctx.posterizeFPS = 12.0;  // persistence comes first: no posterised fetch
  ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
  EXPECT_EQ(host.checkoutTimes, (std::vector<A_long>{1999, 998, -3, -1004}));
  EXPECT_TRUE(host.Balanced());
  // The accumulator: the imported input with the earlier frame added at 0.5^i and 0.25^i.
  auto acc = Imported(host, kova::kFmtBGRA16, input.world());
  auto frame = Imported(host, kova::kFmtBGRA16, earlier.world());
  for (int age = 1; age <= 4; ++age)
    kova::AddWeightedWorld(&acc->world, &frame->world, kova::EarlierFrameWeight(0.5f, age),
                           kova::EarlierFrameWeight(0.25f, age), 0.0f, false, true);
  EXPECT_EQ(Pixels(output.image), ExpectedFrom(host, kova::kFmtBGRA16, *acc, ctx, 2));
  EXPECT_NE(Pixels(output.image), Expected(host, kova::kFmtBGRA16, input.world(), ctx, 2));
}

TEST(RenderPremiereFormats, ReflectionAndTrailLayersAreImportedInTheirOwnDepth) {
  // A 'BGra' reflection map and a 'bgra' trail under an 8-bit frame: the pass
  // reads them as a float and an 8-bit ARGB image.
  EditingHost host;
  Frame input(host, kova::kFmtBGRA8), output(host, kova::kFmtBGRA8), plain(host, kova::kFmtBGRA8);
  Frame refl(host, kova::kFmtBGRA32), trail(host, kova::kFmtBGRA8);
  KOVARenderContext ctx = HalfResolutionContext(input.world());
  ctx.surfReflection = 60;
  ctx.persistence = 60;
  ASSERT_EQ(Render(host, ctx, input.world(), plain.world()), PF_Err_NONE);
  ctx.reflWorld = refl.world();
  ctx.trailWorld = trail.world();
  ctx.trailValid = true;
  ASSERT_EQ(Render(host, ctx, input.world(), output.world()), PF_Err_NONE);
  EXPECT_TRUE(host.Balanced());
  EXPECT_NE(Pixels(output.image), Pixels(plain.image));
  auto reflImage = Imported(host, kova::kFmtBGRA32, refl.world());
  auto trailImage = Imported(host, kova::kFmtBGRA8, trail.world());
  KOVARenderContext expected = ctx;
  expected.reflWorld = &reflImage->world;
  expected.reflFormat = int32_t(kova::kFmtARGB32);
  expected.trailWorld = &trailImage->world;
  expected.trailFormat = int32_t(kova::kFmtARGB8);
  EXPECT_EQ(Pixels(output.image), Expected(host, kova::kFmtBGRA8, input.world(), expected, 2));
}

TEST(RenderPremiereFormats, ALayerOfAnUnreadableFormatIsDropped) {
  // A reflection map whose format cannot be read and a trail of an effect-host
  // format render as if neither were there.
  EditingHost host;
  Frame input(host, kova::kFmtBGRA8), plain(host, kova::kFmtBGRA8), withLayers(host, kova::kFmtBGRA8);
  TestImage refl(kW, kH, kW * 4, 200), trail(kW, kH, kW * 4, 200);
  host.fake.premiereFormats[&trail.world] = kova::kFmtARGB8;
  KOVARenderContext ctx = HalfResolutionContext(input.world());
  ctx.surfReflection = 50;
  ctx.persistence = 50;
  ASSERT_EQ(Render(host, ctx, input.world(), plain.world()), PF_Err_NONE);
  ctx.reflWorld = &refl.world;
  ctx.trailWorld = &trail.world;
  ctx.trailValid = true;
  ASSERT_EQ(Render(host, ctx, input.world(), withLayers.world()), PF_Err_NONE);
  EXPECT_EQ(Pixels(withLayers.image), Pixels(plain.image));
  EXPECT_TRUE(host.Balanced());
}

TEST(NewScratchWorld, SizesPitchAndFailures) {
  kova::test::FakeHandles handles;
  PF_InData in{};
  in.utils = handles.utils();
  PF_EffectWorld w{};
  PF_Handle h = nullptr;
  ASSERT_TRUE(kova::NewScratchWorld(&in, kova::kFmtARGB16, 3, 2, &w, &h));
  EXPECT_EQ(w.rowbytes, 24);
  EXPECT_EQ(w.extent_hint.right, 3);
  EXPECT_EQ(w.extent_hint.bottom, 2);
  EXPECT_EQ(static_cast<uint8_t*>(w.data)[47], 0);  // zero-filled (the fake fills 0xCD)
  kova::DisposeScratchWorld(&in, &w, &h);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(w.data, nullptr);
  EXPECT_EQ(handles.LiveCount(), 0);
  // 16 x 2^27 = 2^31 bytes a row: too long; 2^25 x 16 = 2^29 a row x 4 rows = 2^31: too much.
  EXPECT_FALSE(kova::NewScratchWorld(&in, kova::kFmtARGB32, 1 << 27, 1, &w, &h));
  EXPECT_FALSE(kova::NewScratchWorld(&in, kova::kFmtARGB32, 1 << 25, 4, &w, &h));
  EXPECT_FALSE(kova::NewScratchWorld(&in, kova::kFmtARGB8, 0, 4, &w, &h));
  handles.FailLockAt(1);
  EXPECT_FALSE(kova::NewScratchWorld(&in, kova::kFmtARGB8, 2, 2, &w, &h));
  EXPECT_EQ(handles.LiveCount(), 0);  // the handle that could not be locked is gone
  EXPECT_EQ(h, nullptr);
}

}  // namespace
}  // namespace render_premiere_formats_test
