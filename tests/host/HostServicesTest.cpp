// The host's own services that the effect reaches through callbacks and suites:
// handles, worlds, the world transform copy and the iterate suites.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "HostTestSupport.h"
#include "host/HostSuites.h"
#include "host/Session.h"
#include "platform/ae/FourCC.h"

namespace kova::host {
namespace {

TEST(Session, InDataCarriesHostIdentityCallbacksAndTime) {
  struct Case {
    Personality p;
    uint32_t appl_id;
  } cases[] = {{Personality::EffectHost, 0x46585443u /* 'FXTC' */}, {Personality::EditingHost, 0x50724D72u /* 'PrMr' */}};
  for (const Case& c : cases) {
    Session session(test::BuiltModule(), HostOptions{c.p, 1});
    session.SetTime(HostTime::At(1.5, 29.97));
    const PF_InData in = session.MakeInData({});
    EXPECT_EQ(uint32_t(in.appl_id), c.appl_id);
    EXPECT_EQ(in.effect_ref, session.effect_ref());
    EXPECT_EQ(in.time_scale, 29970u);
    EXPECT_EQ(in.time_step, 1000);
    EXPECT_EQ(in.current_time, 44955);
    EXPECT_EQ(in.num_params, 1);
    ASSERT_NE(in.pica_basicP, nullptr);
    ASSERT_NE(in.utils, nullptr);
    EXPECT_TRUE(in.inter.checkout_param && in.inter.checkin_param && in.inter.add_param);
    EXPECT_TRUE(in.utils->host_new_handle && in.utils->host_get_handle_size && in.utils->ansi.sprintf &&
                in.utils->ansi.strcpy);
  }
}

TEST(Handles, RegistryCountsLeaksAndCatchesMisuse) {
  HandleRegistry reg;
  PF_Handle a = reg.New(16), b = reg.New(8);
  ASSERT_TRUE(a && b);
  auto* bytes = static_cast<uint8_t*>(reg.Lock(a));
  ASSERT_EQ(bytes, *a);
  EXPECT_EQ(std::count(bytes, bytes + 16, 0), 16) << "zero-filled";
  EXPECT_EQ(reg.Size(a), 16u);
  reg.Unlock(a);
  // Disposing a makes the next lock and the second dispose misuses, and neither raises the
  // disposal count. With the foreign unlock below that makes three misuses, recorded in call
  // order, which is why m[0] is the lock and m[2] the unknown handle.
  reg.Dispose(a);
  EXPECT_FALSE(reg.IsLive(a));
  EXPECT_EQ(reg.Lock(a), nullptr);
  reg.Dispose(a);
  // The address of a local serves as a handle that the registry did not issue.
  int unknown = 0;
  reg.Unlock(reinterpret_cast<PF_Handle>(&unknown));

  const HandleStats s = reg.stats();
  EXPECT_EQ(s.allocations, 2);
  EXPECT_EQ(s.disposals, 1);
  EXPECT_EQ(s.live, 1);
  // Only b is left: of the 16 + 8 bytes allocated, the 16 went with a.
  EXPECT_EQ(s.live_bytes, 8u);
  EXPECT_EQ(s.misuses, 3);
  const auto m = reg.misuses();
  ASSERT_EQ(m.size(), 3u);
  EXPECT_NE(m[0].find("lock of handle"), std::string::npos);
  EXPECT_NE(m[0].find("after it was disposed"), std::string::npos);
  EXPECT_NE(m[2].find("never made"), std::string::npos);
}

TEST(Handles, FailureInjectionHitsTheNthCallOnce) {
  HandleRegistry reg;
  // The count starts at this call and the failure fires once, so h2 is null while h3 succeeds.
  // Injected failures have their own counters and must not show up as misuses.
  reg.FailNthAllocation(2);
  PF_Handle h1 = reg.New(4), h2 = reg.New(4), h3 = reg.New(4);
  EXPECT_NE(h1, nullptr);
  EXPECT_EQ(h2, nullptr);
  EXPECT_NE(h3, nullptr);
  reg.FailNthLock(1);
  EXPECT_EQ(reg.Lock(h1), nullptr);
  EXPECT_NE(reg.Lock(h1), nullptr);
  EXPECT_EQ(reg.stats().failed_allocations, 1);
  EXPECT_EQ(reg.stats().failed_locks, 1);
  EXPECT_EQ(reg.stats().misuses, 0);
}

TEST(Handles, EffectSequenceDataGoesBackToTheHost) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.Start(), 0);
  ASSERT_EQ(session.Finish(), 0);
  const HandleStats s = session.handles().stats();
  // Without at least one allocation the two zero checks below would pass for an effect that never
  // asked for a handle.
  EXPECT_GE(s.allocations, 1);
  EXPECT_EQ(s.live, 0);
  EXPECT_EQ(s.misuses, 0);
}

TEST(WorldSuites, NewWorldsInEveryFormatAndTheirFormatAnswers) {
  Session session(test::BuiltModule(), HostOptions{Personality::EditingHost, 1});
  struct Case {
    const char* tag;
    int bytes;
    const char* world_suite_answer;  // World suite 2 names the effect host's formats only
  } cases[] = {{"argb", 4, "argb"}, {"ae16", 8, "ae16"}, {"ae32", 16, "ae32"}, {"bgra", 4, "badf"},
               {"Bgra", 8, "badf"}, {"BGra", 16, "badf"}, {"BGaL", 16, "badf"}, {"vuya", 4, "badf"},
               {"VUya", 16, "badf"}};
  for (const Case& c : cases) {
    PF_EffectWorld w{};
    // PixelFormatTag takes an array of four letters and the terminator, so the pointer has to be
    // cast back to that array type.
    const uint32_t tag = PixelFormatTag(*reinterpret_cast<const char(*)[5]>(c.tag));
    ASSERT_EQ(WorldSuite2()->PF_NewWorld(session.effect_ref(), 5, 3, 0, tag, &w), 0) << c.tag;
    // Rows carry no padding: five ae16 pixels of 8 bytes give 40.
    EXPECT_EQ(w.rowbytes, 5 * c.bytes) << c.tag;
    EXPECT_EQ(w.width, 5);
    EXPECT_EQ(w.height, 3);
    PF_PixelFormat f = 0;
    EXPECT_EQ(PixelFormatSuite1()->GetPixelFormat(&w, &f), 0);
    EXPECT_EQ(PixelFormatTagText(f), c.tag);
    EXPECT_EQ(WorldSuite2()->PF_GetPixelFormat(&w, &f), 0);
    EXPECT_EQ(PixelFormatTagText(f), c.world_suite_answer);
    EXPECT_EQ(session.worlds().live(), 1u);
    EXPECT_EQ(WorldSuite2()->PF_DisposeWorld(session.effect_ref(), &w), 0);
    EXPECT_EQ(session.worlds().live(), 0u);
  }
  PF_EffectWorld deep{};
  ASSERT_EQ(WorldSuite1()->new_world(session.effect_ref(), 2, 2, PF_NewWorldFlag_DEEP_PIXELS, &deep), 0);
  EXPECT_TRUE(deep.world_flags & PF_WorldFlag_DEEP);
  // Two pixels of four 16-bit channels: 2 x 8 = 16 bytes.
  EXPECT_EQ(deep.rowbytes, 16);
  EXPECT_EQ(WorldSuite1()->dispose_world(session.effect_ref(), &deep), 0);
  EXPECT_NE(WorldSuite1()->dispose_world(session.effect_ref(), &deep), 0) << "second dispose";
}

TEST(WorldSuites, TransformCopyConvertsDepthAndChannelOrder) {
  HostWorld src(2, 1, kFmtARGB8), deep(2, 1, kFmtARGB16), bgra(2, 1, kFmtBGRA8), vuya(2, 1, kFmtVUYA8);
  const uint8_t argb[8] = {255, 10, 51, 0, 128, 255, 0, 30};  // A R G B, two pixels
  std::memcpy(src.row(0), argb, 8);
  const PF_WorldTransformSuite1* t = WorldTransformSuite1();
  ASSERT_EQ(t->copy(nullptr, src.world(), deep.world(), nullptr, nullptr), 0);
  // 8-bit v becomes round(v * 32768 / 255): 10 -> 1285, 51 -> 6554, 128 -> 16448.
  const uint16_t expect16[8] = {32768, 1285, 6554, 0, 16448, 32768, 0, 3855};
  EXPECT_EQ(std::memcmp(deep.row(0), expect16, 16), 0);
  // Converting back from 16 bits recovers the 8-bit values exactly: 1285 x 255 / 32768 is 9.9998,
  // which rounds to 10. The first pixel A 255, R 10, G 51, B 0 is then stored as 0, 51, 10, 255.
  ASSERT_EQ(t->copy(nullptr, deep.world(), bgra.world(), nullptr, nullptr), 0);
  const uint8_t expect_bgra[8] = {0, 51, 10, 255, 30, 0, 255, 128};
  EXPECT_EQ(std::memcmp(bgra.row(0), expect_bgra, 8), 0);
  // The copy reorders and rescales RGB channels, but a VUYA destination is refused with an error.
  EXPECT_EQ(t->copy(nullptr, src.world(), vuya.world(), nullptr, nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // A source rectangle lands at the destination rectangle's corner.
  HostWorld one(2, 1, kFmtARGB8);
  // The fields run left, top, right, bottom, so sr picks the second source pixel (bytes 4 to 7)
  // and dr the first destination pixel. The zero check on byte 4 relies on a new HostWorld
  // starting out zeroed.
  PF_Rect sr{1, 0, 2, 1}, dr{0, 0, 1, 1};
  ASSERT_EQ(t->copy(nullptr, src.world(), one.world(), &sr, &dr), 0);
  EXPECT_EQ(std::memcmp(one.row(0), argb + 4, 4), 0);
  EXPECT_EQ(one.row(0)[4], 0);
}

// Iterate callbacks: out = (x, y, 0, in.alpha), counting calls; refcon picks a
// pixel that fails with 7.
struct IterateProbe {
  // Atomic because a pass may run the callback on several threads at once.
  std::atomic<int> calls{0};
  // Pixel positions start at 0, so -1 matches none and the probe succeeds everywhere by default.
  int fail_x = -1, fail_y = -1;
};
// A failing pixel is counted but its output stays unwritten. Several tests pass no source world,
// yet in->alpha is still read, so they depend on the suite handing over a valid input pixel even
// then. Coordinates are narrowed to 8 bits, so test worlds must stay within 256 pixels a side.
PF_Err Probe8(void* refcon, A_long x, A_long y, PF_Pixel8* in, PF_Pixel8* out) {
  auto* p = static_cast<IterateProbe*>(refcon);
  ++p->calls;
  if (x == p->fail_x && y == p->fail_y) return 7;
  *out = PF_Pixel8{in->alpha, uint8_t(x), uint8_t(y), 0};
  return 0;
}

// The parameter is the thread count given to HostOptions.
class IterateSuites : public ::testing::TestWithParam<int> {};

TEST_P(IterateSuites, EveryPixelOnceWithItsPosition) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, GetParam()});
  PF_InData in = session.MakeInData({});
  HostWorld src(37, 29, kFmtARGB8), dst(37, 29, kFmtARGB8);
  for (int y = 0; y < 29; ++y) std::memset(src.row(y), 200, 37 * 4);
  IterateProbe probe;
  ASSERT_EQ(Iterate8Suite2()->iterate(&in, 0, 29, src.world(), nullptr, &probe, Probe8, dst.world()), 0);
  EXPECT_EQ(probe.calls.load(), 37 * 29);
  // One flag gathers the result of all 1073 pixels, so a broken pass reports one failure instead
  // of thousands.
  bool all = true;
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint8_t* p = dst.row(y) + 4 * x;
      all = all && p[0] == 200 && p[1] == x && p[2] == y && p[3] == 0;
    }
  EXPECT_TRUE(all);
  const IteratePass pass = session.record().iterate_passes().back();
  EXPECT_EQ(pass.rows, 29);
  EXPECT_EQ(pass.rows_done, 29);
  EXPECT_EQ(pass.threads, GetParam());
}

TEST_P(IterateSuites, FirstErrorEndsThePass) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, GetParam()});
  PF_InData in = session.MakeInData({});
  HostWorld dst(16, 64, kFmtARGB8);
  IterateProbe probe;
  probe.fail_x = 3;
  probe.fail_y = 5;
  EXPECT_EQ(Iterate8Suite2()->iterate(&in, 0, 64, nullptr, nullptr, &probe, Probe8, dst.world()), 7);
  // Row 5 cannot complete, so the count stays below 64. How many other rows finish depends on
  // thread timing, so no exact number is asserted.
  EXPECT_LT(session.record().iterate_passes().back().rows_done, 64);
}

TEST_P(IterateSuites, InjectedInterruptCancelsAfterNRows) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, GetParam()});
  session.InterruptIterateAfterRows(4);
  PF_InData in = session.MakeInData({});
  HostWorld dst(8, 100, kFmtARGB8);
  IterateProbe probe;
  EXPECT_EQ(Iterate8Suite2()->iterate(&in, 0, 100, nullptr, nullptr, &probe, Probe8, dst.world()),
            PF_Interrupt_CANCEL);
  const IteratePass pass = session.record().iterate_passes().back();
  EXPECT_GE(pass.rows_done, 4);
  // With one thread the pass stops at exactly 4 rows. With eight, the bound leaves room for one
  // extra row from each of the other seven workers, so 4 to 11 are accepted.
  EXPECT_LT(pass.rows_done, 4 + GetParam());
}

INSTANTIATE_TEST_SUITE_P(Threads, IterateSuites, ::testing::Values(1, 8));

// A plain TEST may share this suite name because the parameterised tests are registered under the
// prefix Threads/.
TEST(IterateSuites, AreaLimitsThePixelsVisited) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 2});
  PF_InData in = session.MakeInData({});
  HostWorld dst(10, 10, kFmtARGB8);
  IterateProbe probe;
  // Columns 2 to 5 and rows 3 to 9 remain, since the bottom edge of 20 is cut to 10.
  const PF_Rect area{2, 3, 6, 20};  // clipped to the world: 4 x 7 pixels
  ASSERT_EQ(Iterate8Suite2()->iterate(&in, 0, 10, nullptr, &area, &probe, Probe8, dst.world()), 0);
  EXPECT_EQ(probe.calls.load(), 28);
  // Byte 1 of a pixel is red, where the probe stores x, so the pixel at x = 2 reads 2 once visited
  // and 0 otherwise.
  EXPECT_EQ(dst.row(3)[4 * 2 + 1], 2);
  EXPECT_EQ(dst.row(2)[4 * 2 + 1], 0) << "row above the area untouched";
}

}  // namespace
}  // namespace kova::host
