// The CPU frame driver through the host: failure paths, releases, persistence
// check-outs and messages, internal resolution, and the smart-render command.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "HostTestSupport.h"
#include "host/ImageConvert.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "platform/ae/EffectSuites.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

// Both sides are even, so half resolution gives exactly 80 x 45 and the 2 x 2 block comparison
// never steps outside the picture.
constexpr int kW = 160, kH = 90;

// A started session with a test picture in and an empty output of one depth.
struct Bench {
  Session session;
  HostWorld input, output;
  // Live handles once the session has started. Those belong to the session, not to a render, so
  // the release check compares with this number and not with zero.
  int handles_after_start = 0;

  // A format of 0 picks the host's usual format for the depth; any other value is used as it is
  // for both worlds, which lets a test give a host a format that isn't its own.
  explicit Bench(const std::vector<ParamSetting>& settings = {}, Personality p = Personality::EffectHost,
                 int depth = 8, uint32_t format = 0, int threads = 2)
      : session(test::BuiltModule(), HostOptions{p, threads}),
        input(kW, kH, format ? format : WorldFormatFor(p, depth)),
        output(kW, kH, format ? format : WorldFormatFor(p, depth)) {
    ImageToWorld(MakeTestPicture(kW, kH), input);
    session.SetTime(HostTime::At(2.0, 30.0));  // current 60000, step 1000, scale 30000
    // EXPECT is used because the ASSERT macros return from the function and can't be used in a
    // constructor. A failed start is therefore reported, but the test body still runs.
    EXPECT_EQ(session.Start(settings), 0);
    handles_after_start = session.handles().stats().live;
  }

  // Nothing the render took is still held: worlds, parameters, smart check-outs,
  // handles, suites.
  void ExpectAllReleased() {
    EXPECT_EQ(session.worlds().live(), 0u);
    EXPECT_EQ(session.params().outstanding(), 0);
    EXPECT_EQ(session.smart_frames().outstanding(), 0);
    EXPECT_EQ(session.handles().stats().live, handles_after_start);
    // A matching count alone could hide one handle released twice and another kept, so recorded
    // misuses must be empty as well. The balance check after it covers the session's commands so
    // far.
    EXPECT_TRUE(session.handles().misuses().empty());
    EXPECT_TRUE(session.record().AllCommandsBalanced());
  }
};

std::vector<ParamSetting> Persistence() {
  // Decays of 48 ms at 30 fps: weight exp(-33.33 / 48) = 0.499, four earlier frames.
  return {{kParamPhosphorPersistenceEnable, "1"}, {kParamDecayR, "48"}, {kParamDecayG, "48"},
          {kParamDecayB, "48"}, {kParamPhosphorPersistenceTrails, "10"}};
}

// The times of the check-outs of layer 0, in the order they were made. Repeats are kept, because
// the trail and the first blended frame ask for the same time.
std::vector<A_long> Layer0Times(Session& s) {
  std::vector<A_long> times;
  for (const LayerCheckoutRecord& r : s.layer_frames().log())
    if (r.index == 0) times.push_back(r.time);
  return times;
}

// Takes away one record per round: the parameters, then the output data, then the output world.
// One bench serves all three, so the release check at the end covers every failed command.
TEST(FrameDriver, MissingRecordsAre512) {
  Bench b;
  for (int missing = 0; missing < 3; ++missing) {
    CommandArgs args;
    args.input_layer = b.input.world();
    args.output = missing == 2 ? nullptr : b.output.world();
    args.without_params = missing == 0;
    args.without_out_data = missing == 1;
    EXPECT_EQ(b.session.Run(PF_Cmd_RENDER, args).err, PF_Err_INTERNAL_STRUCT_DAMAGED) << missing;
  }
  b.ExpectAllReleased();
}

// Persistence and half resolution are both on, so the render has more to acquire and hand back
// when a suite turns out to be missing. The suite is switched off after the start, so only the
// render meets its absence.
TEST(FrameDriver, MissingSuiteIs516WithEverythingReleased) {
  for (const char* suite : {kPFIterate8Suite, kPFWorldSuite}) {
    std::vector<ParamSetting> settings = Persistence();
    settings.push_back({kParamInternalResolution, "2"});
    Bench b(settings);
    b.session.suites().Disable(suite);
    EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Err_BAD_CALLBACK_PARAM) << suite;
    b.ExpectAllReleased();
  }
}

TEST(FrameDriver, FailingPassCopiesTheInputAndReturns0) {
  Bench b({{kParamInternalResolution, "3"}});
  // The pass stops after one row with an error that is not a cancel. The driver then has to
  // replace the partial result with the input and report success, unlike a host interrupt, which
  // the next test expects back.
  b.session.InterruptIterateAfterRows(1, PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Err_NONE);
  EXPECT_TRUE(b.output.SamePixels(b.input));
  b.ExpectAllReleased();
}

TEST(FrameDriver, HostInterruptIsReturned) {
  // Runs the interrupt through the direct pass and through the reduced one, since each must hand
  // the cancel on and release what it took.
  for (bool reduced : {false, true}) {
    Bench b(reduced ? std::vector<ParamSetting>{{kParamInternalResolution, "2"}} : std::vector<ParamSetting>{});
    b.session.InterruptIterateAfterRows(3);
    EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Interrupt_CANCEL);
    b.ExpectAllReleased();
  }
}

TEST(FrameDriver, InputWithoutSizeIsNeverReadAtAFallbackSize) {
  Bench b;
  // A copy of the layer record, so setting its width to 0 leaves the bench's own input intact.
  PF_LayerDef empty = *b.input.world();
  empty.width = 0;
  CommandArgs args;
  args.input_layer = &empty;
  args.output = b.output.world();
  // Keeps the output's first row: 160 pixels of 4 bytes at 8 bits, 640 bytes.
  std::vector<uint8_t> before(b.output.row(0), b.output.row(0) + 4 * kW);
  EXPECT_EQ(b.session.Run(PF_Cmd_RENDER, args).err, PF_Err_NONE);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), b.output.row(0)));  // nothing to copy: left as it was
  // No iterate pass may have run at all, which shows that the frame was not rendered at some other
  // size.
  EXPECT_TRUE(b.session.record().iterate_passes().empty());
  b.ExpectAllReleased();
}

TEST(FrameDriver, PersistenceChecksOutTheEarlierFramesAtTheirTimes) {
  Bench b(Persistence());
  EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Err_NONE);
  // The trail frame one step back, then the four earlier frames of the blend.
  EXPECT_EQ(Layer0Times(b.session), (std::vector<A_long>{59000, 59000, 58000, 57000, 56000}));
  EXPECT_EQ(std::string(b.session.Run(PF_Cmd_RENDER, {}).out.return_msg), "");
  b.ExpectAllReleased();
}

// Two ways to need no earlier frames: switched on with a 5 ms decay, whose weight exp(-33.33 / 5)
// is negligible, and a long decay without switching the feature on. The trail frame must not be
// fetched either.
TEST(FrameDriver, PersistenceOffOrTooShortFetchesNothing) {
  for (const char* decay : {"5", "48"}) {
    std::vector<ParamSetting> settings = {{kParamDecayR, decay}, {kParamDecayG, decay}, {kParamDecayB, decay}};
    if (std::string(decay) == "5") settings.push_back({kParamPhosphorPersistenceEnable, "1"});  // weight 0.0013
    Bench b(settings);
    EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Err_NONE);
    EXPECT_TRUE(Layer0Times(b.session).empty()) << decay;
  }
}

TEST(FrameDriver, PersistenceMessageOnlyWhenTheAccumulatorFailsAndNoMessageIsPending) {
  for (bool fail : {false, true}) {
    Bench b(Persistence(), Personality::EffectHost, 32);  // float: the accumulator is host memory
    // Set after the start, so the session's own set-up is not hit. The render still succeeds:
    // losing the accumulator costs the blend and leaves a message, and only the four blend frames
    // drop out of the check-outs.
    if (fail) b.session.handles().FailNthAllocation(1);
    CommandArgs args;
    args.input_layer = b.input.world();
    args.output = b.output.world();
    const CommandResult r = b.session.Run(PF_Cmd_RENDER, args);
    EXPECT_EQ(r.err, PF_Err_NONE);
    EXPECT_EQ(std::string(r.out.return_msg), fail ? "Temporal blending disabled (allocation failed)" : "");
    EXPECT_EQ(Layer0Times(b.session).size(), fail ? 1u : 5u);  // the trail frame only, when it failed
    b.ExpectAllReleased();
  }
}

// At 8 and 16 bits alike.
TEST(FrameDriver, HalfResolutionRendersTheReducedWorldThenEnlargesIt) {
  for (int depth : {8, 16}) {
    Bench b({{kParamInternalResolution, "2"}}, Personality::EffectHost, depth);
    EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Err_NONE);
    const std::vector<IteratePass> passes = b.session.record().iterate_passes();
    // Asserted because both entries are indexed below. The first pass draws 80 x 45 and the second
    // writes the full 160 x 90.
    ASSERT_EQ(passes.size(), 2u) << depth;
    EXPECT_EQ(passes[0].rows, kH / 2);
    EXPECT_EQ(passes[0].columns, kW / 2);
    EXPECT_EQ(passes[1].rows, kH);
    EXPECT_EQ(passes[1].columns, kW);
    // Enlarged by nearest neighbour: every 2 x 2 block is one pixel of the reduced world.
    const RgbaImage out = WorldToImage(b.output, depth);
    // Visits the top left pixel of each block and compares its right and lower neighbours with it.
    // The pictures are converted at the tested depth, so 16-bit samples are compared without loss.
    for (int y = 0; y < kH; y += 2)
      for (int x = 0; x < kW; x += 2)
        for (int c = 0; c < 4; ++c) {
          ASSERT_EQ(out.pixel(x + 1, y)[c], out.pixel(x, y)[c]) << depth << " " << x << "," << y;
          ASSERT_EQ(out.pixel(x, y + 1)[c], out.pixel(x, y)[c]) << depth << " " << x << "," << y;
        }
    b.ExpectAllReleased();
  }
}

// In the editing host a frame in an effect-host format falls through to the
// normal pass: it renders the whole output, not a reduced corner of it.
TEST(FrameDriver, EditingHostFallThroughRendersAtFullSize) {
  // A setting of 4 would shrink the frame if it were applied. The single full-size pass expected
  // below shows that it isn't for this format.
  Bench b({{kParamInternalResolution, "4"}}, Personality::EditingHost, 8, kFmtARGB8);
  EXPECT_EQ(b.session.RenderFrame(b.input, b.output).err, PF_Err_NONE);
  const std::vector<IteratePass> passes = b.session.record().iterate_passes();
  ASSERT_EQ(passes.size(), 1u);
  EXPECT_EQ(passes[0].rows, kH);
  EXPECT_EQ(passes[0].columns, kW);
  b.ExpectAllReleased();
}

// ---- smart render

TEST(SmartRender, RendersAndChecksEverythingBackIn) {
  // Runs with the parameter array and without it. Without one, the render has to check out the
  // parameters itself, and these must go back like the earlier frames do.
  for (bool with_params : {true, false}) {
    Bench b(Persistence());
    Session::SmartRenderOptions o;
    o.without_params = !with_params;
    const CommandResult r = b.session.SmartRenderFrame(b.input, b.output, o);
    EXPECT_EQ(r.err, PF_Err_NONE);
    // The smart check-out counted here is the input's, and it is a running total, so it stays 1
    // after the input has gone back. ExpectAllReleased looks at what is still outstanding.
    EXPECT_EQ(b.session.smart_frames().checkouts(), 1);
    // The trail and four earlier frames; without an array also every parameter, for the render.
    EXPECT_EQ(b.session.params().checkouts(), with_params ? 5 : 5 + kParamLastDeclared);
    b.ExpectAllReleased();
  }
}

// The input is checked out before the output. If the input fails the count is 0 and nothing is
// owed; if the output fails the count is 1, and that input must be returned before the error is.
TEST(SmartRender, CheckOutErrorsAreReturnedAndTheInputGoesBack) {
  for (bool output_fails : {false, true}) {
    Bench b;
    Session::SmartRenderOptions o;
    (output_fails ? o.output_error : o.input_error) = PF_Err_OUT_OF_MEMORY;
    EXPECT_EQ(b.session.SmartRenderFrame(b.input, b.output, o).err, PF_Err_OUT_OF_MEMORY);
    EXPECT_EQ(b.session.smart_frames().checkouts(), output_fails ? 1 : 0);
    b.ExpectAllReleased();
  }
}

TEST(SmartRender, InterruptShowsTheSourceAndIsReturned) {
  for (bool with_params : {true, false}) {
    Bench b;
    // Two rows are already drawn when the host cancels, so an output equal to the input proves
    // that they were overwritten.
    b.session.InterruptIterateAfterRows(2);
    Session::SmartRenderOptions o;
    o.without_params = !with_params;
    EXPECT_EQ(b.session.SmartRenderFrame(b.input, b.output, o).err, PF_Interrupt_CANCEL);
    EXPECT_TRUE(b.output.SamePixels(b.input)) << with_params;  // the source, not a part-rendered frame
    b.ExpectAllReleased();
  }
}

// Persistence is on so that earlier frames are part of what may be held when the suite is found
// missing. Without the array the separately checked out parameters have to be returned on this
// path too.
TEST(SmartRender, MissingSuiteIs516WithEveryCheckOutReturned) {
  for (bool with_params : {true, false}) {
    Bench b(Persistence());
    b.session.suites().Disable(kPFIterate8Suite);
    Session::SmartRenderOptions o;
    o.without_params = !with_params;
    EXPECT_EQ(b.session.SmartRenderFrame(b.input, b.output, o).err, PF_Err_BAD_CALLBACK_PARAM);
    b.ExpectAllReleased();
  }
}

}  // namespace
}  // namespace kova::host
