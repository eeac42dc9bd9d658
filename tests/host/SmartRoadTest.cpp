// The effect host's smart road (smart pre-render, then smart render with the
// layers the pre-render checked out) against the plain render command, and
// kova-host prerender with its requests, layers, injected refusals and bad input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "host/HostWorld.h"
#include "host/ImageConvert.h"
#include "host/Json.h"
#include "host/Png.h"
#include "host/Session.h"
#include "host/TestPicture.h"

namespace kova::host {
namespace {

// Persistence, the reflection map, glitches with time jitter, and geometry.
const char* const kSmartRoadSettings[] = {"48=60", "51=30", "137=60", "139=3", "56=40", "14=70", "73=2", "150=10"};

// True when the smart road gives the plain render's bytes.
bool BothRoadsAgree(int threads, int depth) {
  // Picture and reflection differ in size, so a road that mixed up the two layers' dimensions
  // would change pixels.
  const RgbaImage picture = MakeTestPicture(192, 108);
  const RgbaImage reflection = MakeTestPicture(64, 48);
  const uint32_t format = WorldFormatFor(Personality::EffectHost, depth);
  HostWorld plain(picture.width, picture.height, format), smart(picture.width, picture.height, format);
  // Each output is rendered by a session of its own, so nothing one road keeps between frames can
  // reach the other. Settings, time, layers and thread count are the same for both.
  for (HostWorld* output : {&plain, &smart}) {
    Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, threads});
    std::vector<ParamSetting> settings;
    for (const char* s : kSmartRoadSettings) settings.push_back(ParamSetting::Parse(s));
    EXPECT_EQ(session.Start(settings), 0);
    session.SetTime(HostTime::At(1.5));
    HostWorld input(picture.width, picture.height, format), map(reflection.width, reflection.height, format);
    ImageToWorld(picture, input);
    ImageToWorld(reflection, map);
    // Layer 50 is the reflection map, set before the frame because both roads check it out while
    // rendering.
    session.SetLayer(50, map.world());
    // The output's address picks the road: the second world takes the smart one, the first the
    // plain render. Both results carry an err, so one check serves the two.
    EXPECT_EQ((output == &smart ? session.SmartRoadFrame(input, *output) : session.RenderFrame(input, *output)).err, 0);
    // The counters below are read after Finish, when the session has been taken down and nothing
    // may still be checked out or live.
    EXPECT_EQ(session.Finish(), 0);
    EXPECT_EQ(session.pre_render_data_never_freed(), 0);
    EXPECT_EQ(session.smart_frames().outstanding(), 0);
    EXPECT_EQ(session.params().outstanding(), 0);
    EXPECT_EQ(session.handles().stats().live, 0u);
  }
  // The checks in the loop are non-fatal, so the comparison is reached even after one of them has
  // failed.
  return plain.SamePixels(smart);
}

// Six combinations run. Within each, both roads use the same thread count and depth, so this
// compares road with road, not one thread count with another.
TEST(SmartRoad, SameBytesAsThePlainRenderOnOneTwoAndEightThreads) {
  for (int depth : {8, 32})
    for (int threads : {1, 2, 8}) {
      EXPECT_TRUE(BothRoadsAgree(threads, depth)) << depth << "-bit on " << threads << " threads";
    }
}

TEST(SmartRoad, ARefusedSourceEndsTheFrameBeforeTheSmartRender) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.Start(), 0);
  const uint32_t format = WorldFormatFor(Personality::EffectHost, 8);
  HostWorld input(32, 24, format), output(32, 24, format);
  ImageToWorld(MakeTestPicture(32, 24), input);
  // Added after Start, so the refusal meets the frame and not the set-up commands. The number
  // after the colon is the layer's index, here the source.
  session.faults().Add(InjectedFault::Parse("layer-checkout:0"));
  // The source refused: the pre-render fails, no smart render is sent.
  const CommandResult r = session.SmartRoadFrame(input, output);
  EXPECT_EQ(r.err, 513);
  // Read before Finish, while the last record is still the frame's. A smart render sent in spite
  // of the refusal would stand here instead.
  EXPECT_EQ(session.record().commands().back().cmd, PF_Cmd_SMART_PRE_RENDER);
  // The failed pre-render must not leave its data behind, as no smart render follows that could
  // take it over.
  EXPECT_EQ(session.pre_render_data_never_freed(), 0);
  EXPECT_EQ(session.Finish(), 0);
}

// ---- kova-host prerender ------------------------------------------------------------

struct PreRenderRun {
  test::ExeResult run;
  // Parsed standard output; stays a default Json when the command printed nothing.
  Json doc;
};
// Puts the command and a 320x180 frame ahead of the caller's arguments, so the rectangles in the
// tests below are measured against 0,0,320,180.
PreRenderRun RunPreRenderExe(std::vector<std::string> args) {
  args.insert(args.begin(), {"prerender", "--size", "320x180"});
  PreRenderRun p{test::RunHostExe(args), Json()};
  // Empty output is not parsed, so a run that failed early shows up in the caller's status check,
  // with its error text, and not as a parse error.
  if (!p.run.out.empty()) p.doc = Json::Parse(p.run.out);
  return p;
}

std::vector<long> Longs(const Json& a) {
  std::vector<long> v;
  for (size_t i = 0; i < a.size(); ++i) v.push_back(long(a[i].AsInt()));
  return v;
}

// The request straddles the frame's right and bottom edges: 400 is cut to 320 and 200 to 180,
// while left 300 and top 100 lie inside and stay.
TEST(PreRenderCommand, JsonKeysRectanglesAndTheBlock) {
  const PreRenderRun p = RunPreRenderExe({"--request", "300,100,400,200"});
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  std::vector<std::string> keys;
  // The keys are collected in the order items() gives them and compared as a list, so a change of
  // order fails as well as a missing or added key.
  for (const auto& [k, v] : p.doc.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"result", "flags", "input_request", "layer_checkouts", "result_rect",
                                            "max_result_rect", "block"}));
  EXPECT_EQ(p.doc["result"].AsInt(), 0);
  EXPECT_EQ(p.doc["flags"].AsInt(), 2);  // GPU rendering possible
  EXPECT_EQ(Longs(p.doc["result_rect"]), (std::vector<long>{300, 100, 320, 180}));  // clipped to the layer
  EXPECT_EQ(Longs(p.doc["max_result_rect"]), (std::vector<long>{0, 0, 320, 180}));
  const Json& request = p.doc["input_request"];
  EXPECT_EQ(request["preserve_rgb_of_zero_alpha"].AsInt(), 1);
  EXPECT_EQ(request["channel_mask"].AsInt(), 15);
  const std::vector<long> grown = Longs(request["rect"]);
  ASSERT_EQ(grown.size(), 4u);
  // The input request grows outwards and is not clipped to the frame: a pad of 64, for example,
  // gives left 236 and right 464. Left is compared with right here.
  EXPECT_EQ(300 - grown[0], grown[2] - 400);  // the same pad on every side, at least 64
  EXPECT_GE(300 - grown[0], 64);
  const Json& checkouts = p.doc["layer_checkouts"];
  // Fatal, because entry 1 is read below.
  ASSERT_EQ(checkouts.size(), 2u);
  EXPECT_EQ(checkouts[1]["index"].AsInt(), 50);
  EXPECT_EQ(checkouts[1]["checkout_id"].AsInt(), 50);
  EXPECT_EQ(checkouts[1]["result"].AsInt(), 0);  // an unset layer checks out without pixels
  // Adding or removing a member of the printed block changes this count, so it has to be updated
  // together with the block.
  EXPECT_EQ(p.doc["block"].items().size(), 218u);
  // No layer was given, yet the flag is 1: it follows the check-out's success, not the presence of
  // pixels. The refused check-out in InjectedRefusals gives 0.
  EXPECT_EQ(p.doc["block"]["hasRefLayer"].AsNumber(), 1.0);
  EXPECT_EQ(p.doc["block"]["curvature"].AsNumber(), 40.0);

  // This request begins beyond 320x180. The result is empty but not inverted: right and bottom
  // collapse onto the request's own left and top, 400 and 200.
  const PreRenderRun disjoint = RunPreRenderExe({"--request", "400,200,500,300"});
  ASSERT_EQ(disjoint.run.status, 0) << disjoint.run.err;
  EXPECT_EQ(Longs(disjoint.doc["result_rect"]), (std::vector<long>{400, 200, 400, 200}));
}

// A refused reflection or colour is survived with a fallback value, while a refused source ends
// the command.
TEST(PreRenderCommand, InjectedRefusals) {
  const PreRenderRun reflection = RunPreRenderExe({"--inject", "layer-checkout:50"});
  ASSERT_EQ(reflection.run.status, 0) << reflection.run.err;
  // The refusal is reported in the layer's own entry, and the command still exits with 0.
  EXPECT_EQ(reflection.doc["layer_checkouts"][1]["result"].AsInt(), 513);
  EXPECT_EQ(reflection.doc["block"]["hasRefLayer"].AsNumber(), 0.0);

  // The source refused at the current time: the command's error, no block, exit 1 after the JSON.
  const PreRenderRun source = RunPreRenderExe({"--inject", "layer-checkout:0"});
  // Exit 1 is a command that ran and failed; arguments that cannot be used give 2, as the bad
  // input test below checks.
  EXPECT_EQ(source.run.status, 1);
  EXPECT_EQ(source.doc["result"].AsInt(), 513);
  EXPECT_TRUE(source.doc["block"].is_null());
  EXPECT_EQ(source.run.err.find("leaked"), std::string::npos) << source.run.err;
  EXPECT_EQ(source.run.err.find("never freed"), std::string::npos) << source.run.err;

  // The colour refused: tint 1, 1, 1; only its second check-out refused: the colour's own.
  const PreRenderRun tint = RunPreRenderExe({"--inject", "param-checkout:24", "--set", "24=255,51,102,255"});
  ASSERT_EQ(tint.run.status, 0) << tint.run.err;
  // The setting's own red is 51, or 0.2, so 1.0 can come from nothing but the fallback.
  EXPECT_EQ(tint.doc["block"]["tintR"].AsNumber(), 1.0);
  const PreRenderRun second = RunPreRenderExe({"--inject", "param-checkout:24@2", "--set", "24=255,51,102,255"});
  ASSERT_EQ(second.run.status, 0) << second.run.err;
  // 51 / 255 = 0.2, the second of the four numbers, so alpha comes first in the setting. The
  // suffix @2 aims the refusal at the second check-out and leaves the first to deliver the colour.
  EXPECT_NEAR(second.doc["block"]["tintR"].AsNumber(), 0.2, 1e-7);
}

// The layer is named by its parameter name here, where other tests use its index.
TEST(PreRenderCommand, ReflectionLayerFromAFile) {
  test::TempDir dir;
  WritePng(dir.File("map.png"), MakeTestPicture(40, 30));
  const PreRenderRun p = RunPreRenderExe({"--layer", "Reflection Map=" + dir.File("map.png")});
  ASSERT_EQ(p.run.status, 0) << p.run.err;
  // The map is asked for with a rectangle far larger than any frame here, so the whole 40x30
  // picture falls inside it, whatever part of the output was requested.
  EXPECT_EQ(Longs(p.doc["layer_checkouts"][1]["rect"]), (std::vector<long>{-100000, -100000, 100000, 100000}));
  EXPECT_EQ(p.doc["block"]["hasRefLayer"].AsNumber(), 1.0);
}

TEST(FrameCommandsBadInput, ExitTwoWithTheReasonAndLeaveEarlierFiles) {
  test::TempDir dir;
  WritePng(dir.File("map.png"), MakeTestPicture(8, 8));
  WritePng(dir.File("out.png"), MakeTestPicture(4, 4));
  const std::string before = test::ReadFile(dir.File("out.png"));
  // The reasons are fragments looked for in the error text. Layers are refused both by index and
  // by name when the parameter is not a layer, and the count after @ begins at 1.
  const struct { std::vector<std::string> args; const char* reason; } cases[] = {
      {{"prerender", "--request", "1,2,3"}, "--request wants L,T,R,B"},
      {{"prerender", "--request", "10,0,5,5"}, "inverted"},
      {{"prerender", "--request", "0,0,5,x"}, "--request wants L,T,R,B"},
      {{"render", "--out", dir.File("out.png"), "--layer", "14=" + dir.File("map.png")}, "no layer parameter"},
      {{"prerender", "--layer", "Glass Tilt=" + dir.File("map.png")}, "no layer parameter"},
      {{"render", "--out", dir.File("out.png"), "--layer", "50=" + dir.File("missing.png")}, "missing.png"},
      {{"render", "--out", dir.File("out.png"), "--inject", "frame-checkout:0"}, "no such point"},
      {{"prerender", "--inject", "layer-checkout:0@0"}, "N must be"},
      {{"prerender", "--inject", "param-checkout:x"}, "key must be"},
  };
  for (const auto& c : cases) {
    const test::ExeResult r = test::RunHostExe(c.args);
    EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args.back() << ": " << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // The render cases name an existing out.png, which must keep its bytes: the arguments are
  // refused before the output is touched.
  EXPECT_EQ(test::ReadFile(dir.File("out.png")), before);
}

}  // namespace
}  // namespace kova::host
