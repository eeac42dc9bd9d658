// The library preview in both hosts with kova-host's services: the preview size,
// the source roads (the layer, the editing host's last frame, the test card)
// with their debug lines, the shortcut for a preset already shown, the view
// reset, a failed CPU render, an exception inside the render, and the GPU
// render on the host's GPU frames with each of their failures.
#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <stdexcept>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DebugLineSink.h"
#include "HostTestSupport.h"
#include "gpu/SourceFrameSnapshot.h"
#include "host/ImageConvert.h"
#include "host/Session.h"
#include "host/TestPicture.h"
#include "platform/ae/FourCC.h"
#include "platform/cuda/CudaStandIn.h"
#include "presets/LibraryPreviewRender.h"
#include "presets/LibraryPreviewGPU.h"
#include "presets/LibraryPreviewImages.h"
#include "presets/LibraryPreviewSeams.h"
#include "shell/ParamIndex.h"

namespace kova::host {
namespace {

using PreviewDebugSink = kova_test::DebugLineSink;

// A started session of one host with the library's record and the parameter
// array a command would carry.
struct PreviewBench {
  // Declared before the other members, so it is built first and destroyed last. The destructor
  // body calls Finish while the layer's world still exists, and only then do the members go, in
  // reverse order.
  Session session;
  std::unique_ptr<HostWorld> layer;
  KOVAPresetLibraryState state;
  // The bench's own copy of the session's parameters. A test may change a value here to make the
  // command's array differ from what the host holds.
  std::vector<PF_ParamDef> records;
  // Points into records, so it holds only until that vector is replaced or resized. Refresh
  // rebuilds both together.
  std::vector<PF_ParamDef*> pointers;
  PF_InData in{};

  // Settings are strings such as "225=0", parsed before Start so that the first snapshot already
  // carries them. That snapshot is taken before any layer is set, which is why tests that set one
  // call Refresh again before previewing.
  explicit PreviewBench(Personality p = Personality::EffectHost, GpuChoice gpu = GpuChoice::Off,
                        const std::vector<std::string>& settings = {})
      : session(test::BuiltModule(), HostOptions{p, 2, gpu}) {
    std::vector<ParamSetting> parsed;
    for (const std::string& s : settings) parsed.push_back(ParamSetting::Parse(s));
    EXPECT_EQ(session.Start(parsed), PF_Err_NONE);
    Refresh();
  }
  // Finish is checked here so that it also runs when a failed ASSERT leaves the test early.
  ~PreviewBench() { EXPECT_EQ(session.Finish(), PF_Err_NONE); }

  // The session receives only a pointer to the world, so the bench keeps the picture alive in
  // layer for as long as the session may read it.
  void Layer(int w, int h) {
    layer = std::make_unique<HostWorld>(w, h, kFmtARGB8);
    ImageToWorld(MakeTestPicture(w, h), *layer);
    session.SetLayer(kParamInput, layer->world());
  }
  // The records and in_data of the next command.
  void Refresh(int layer_width = 0, int layer_height = 0) {
    in = session.MakeInData({});
    // This is the size the preview falls back on when there is no source. With 640 x 360 here the
    // test card is 640 x 360, and with the default zeros it becomes 960 x 540.
    in.width = layer_width;
    in.height = layer_height;
    records = session.params().Snapshot();
    // Replacing records left the old addresses stale, so they are dropped before the new ones are
    // collected. The loop below takes references, because the address of a loop copy would not
    // point into records.
    pointers.clear();
    for (PF_ParamDef& r : records) pointers.push_back(&r);
  }
  void Preview(int preset) { PreviewPreset(&in, pointers.data(), &state, preset); }
};

const std::string kCPUFallback = "KOVA LibPreview: falling back to CPU RenderInternal\n";

// Builds the decision line exactly, newline included, since it is compared as a whole string. The
// values are 0 or 1 and bools convert to them. useGPU and gpuReq can differ: with GPU rendering
// requested but no source, the line says useGPU=0 and gpuReq=1.
std::string Decision(int use_gpu, int premiere, int placeholder, int requested) {
  return "KOVA LibPreview: useGPU=" + std::to_string(use_gpu) + " isPr=" + std::to_string(premiere) +
         " placeholder=" + std::to_string(placeholder) + " gpuReq=" + std::to_string(requested) + "\n";
}

// The CUDA hooks, the preview seams and the source snapshot are global to the process and outlast
// a test's bench. The fixture resets them, so that tests don't depend on the order they run in.
class LibraryPreview : public ::testing::Test {
 protected:
  void SetUp() override {
    CudaResetHooks();
    CudaSetNoDevice(true);  // as on this machine, whatever the tests before did
  }
  // Some tests leave a seam set or a snapshot published when they end. Without this, the throwing
  // hook or the zeroing hook would fire in the next test's render, and an editing host bench would
  // find a frame it never published.
  void TearDown() override {
    LibraryPreviewTestSeams() = LibraryPreviewSeams{};
    ClearSourceFrameSnapshot();
    CudaResetHooks();
  }
};

TEST_F(LibraryPreview, SizesOfThePreviewInBothHosts) {
  // The preview shrinks to at most 960 wide and does not enlarge. 1000 x 10 is scaled by 0.96,
  // which gives 960 x 9.6, and the height comes out as 10. 300 x 200 already fits and stays as it
  // is.
  const struct {
    int w, h;          // the layer; 0: none
    int host_w, host_h;  // the layer size in_data gives
    int out_w, out_h;
  } cases[] = {
      {1920, 1080, 0, 0, 960, 540}, {1000, 10, 0, 0, 960, 10}, {300, 200, 0, 0, 300, 200},
      {0, 0, 640, 360, 640, 360},   {0, 0, 0, 0, 960, 540},    {0, 0, 1920, 1080, 960, 540},
  };
  for (Personality p : {Personality::EffectHost, Personality::EditingHost}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(PersonalityName(p)) + " " + std::to_string(c.w) + "x" + std::to_string(c.h) + " " +
                   std::to_string(c.host_w));
      PreviewBench bench(p);
      std::vector<float> frame;
      if (c.w > 0) {
        // The two hosts find their source in different places: the effect host in its layer
        // parameter, the editing host in the published snapshot. The same sizes must come out of
        // both.
        if (p == Personality::EffectHost) {
          bench.Layer(c.w, c.h);
        } else {
          frame.assign(size_t(c.w) * c.h * 4, 0.25f);
          // The pitch is in bytes: four floats of four bytes make 16 per pixel, so a row of 1920
          // pixels takes 30720.
          PublishSnapshotHost(frame.data(), int64_t(c.w) * 16, uint32_t(c.w), uint32_t(c.h), false);
        }
      }
      bench.Refresh(c.host_w, c.host_h);
      PreviewDebugSink debug;
      bench.Preview(2);
      EXPECT_EQ(bench.state.processedImage.width, c.out_w);
      EXPECT_EQ(bench.state.processedImage.height, c.out_h);
      EXPECT_EQ(bench.state.sourceImage.width, c.out_w);
      EXPECT_EQ(bench.state.sourceImage.height, c.out_h);
      EXPECT_EQ(bench.state.processedImage.pixels.size(), size_t(c.out_w) * c.out_h * 4);
      EXPECT_EQ(bench.state.previewedPreset, 2);
      const int premiere = p == Personality::EditingHost;
      // Without a source the test card is rendered on the CPU; GPU Rendering is on by default.
      EXPECT_TRUE(debug.Has(Decision(c.w > 0, premiere, c.w == 0, 1)));
      EXPECT_TRUE(debug.Has(kCPUFallback));
      // Nothing may stay behind in the host after a preview: no world still allocated and no
      // parameter still checked out.
      EXPECT_EQ(bench.session.worlds().live(), 0u);
      EXPECT_EQ(bench.session.params().outstanding(), 0);
      // The snapshot would otherwise reach the next case. After 300 x 200 comes a case without a
      // source, and the editing host would preview the old frame there instead of the 640 x 360
      // test card.
      ClearSourceFrameSnapshot();
    }
  }
}

TEST_F(LibraryPreview, TheSourceBitmapIsTheShrunkSourceAndTheLookChangesIt) {
  // Editing host: a snapshot of a known 8-bit picture shrunk 2:1 by nearest neighbour.
  PreviewBench bench(Personality::EditingHost, GpuChoice::Off, {"225=0"});
  const int w = 1920, h = 1080;
  std::vector<float> frame(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float* p = &frame[(size_t(y) * w + x) * 4];  // B, G, R, A
      // Values of the form k / 255 turn back into exactly the byte k, so the checks below can ask
      // for equality without a tolerance.
      p[0] = float(x % 256) / 255.0f;
      p[1] = float(y % 256) / 255.0f;
      p[2] = 1.0f;
      p[3] = 1.0f;
    }
  PublishSnapshotHost(frame.data(), int64_t(w) * 16, w, h, false);
  PreviewDebugSink debug;
  bench.Preview(16);
  // The whole list is compared, not just searched: with "225=0" no GPU attempt may add a line
  // between the decision and the fallback.
  EXPECT_EQ(debug.lines, (std::vector<std::string>{Decision(0, 1, 0, 0), kCPUFallback}));
  const KOVALibraryImage& src = bench.state.sourceImage;
  // The index below assumes rows of 960 pixels, so a wrong width has to stop the test before
  // pixels are read.
  ASSERT_EQ(src.width, 960);
  // Preview pixel (j, i) is source pixel (2j, 2i): B = 2j mod 256, G = 2i mod 256.
  for (const auto& [j, i] : {std::pair{0, 0}, std::pair{100, 7}, std::pair{959, 539}}) {
    // For (100, 7) this expects B = 200 and G = 14. For the last pixel, (959, 539), 1918 mod 256
    // gives 126 and 1078 mod 256 gives 54.
    const uint8_t* px = &src.pixels[(size_t(i) * 960 + j) * 4];
    EXPECT_EQ(px[0], (2 * j) % 256) << j;
    EXPECT_EQ(px[1], (2 * i) % 256) << i;
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[3], 255);
  }
  EXPECT_NE(bench.state.processedImage.pixels, src.pixels);
}

TEST_F(LibraryPreview, APresetAlreadyShownIsNotRenderedAgainAndANewOneResetsTheView) {
  PreviewBench bench;
  bench.Layer(320, 180);
  bench.Refresh();
  bench.Preview(80);
  ASSERT_EQ(bench.state.previewedPreset, 80);
  bench.state.zoom = 3.0;
  bench.state.panX = 12.0;
  bench.state.panY = -4.0;
  {
    PreviewDebugSink debug;
    bench.Preview(80);
    // A render logs its decision first, so an empty list proves that the call returned before
    // choosing a road. Zoom and pan must survive this shortcut.
    EXPECT_TRUE(debug.lines.empty());
    EXPECT_EQ(bench.state.zoom, 3.0);
    EXPECT_EQ(bench.state.panX, 12.0);
  }
  // A copy, because the next preview overwrites processedImage.
  const std::vector<uint8_t> look80 = bench.state.processedImage.pixels;
  PreviewDebugSink debug;
  bench.Preview(136);
  EXPECT_FALSE(debug.lines.empty());
  EXPECT_EQ(bench.state.previewedPreset, 136);
  EXPECT_EQ(bench.state.zoom, 1.0);
  EXPECT_EQ(bench.state.panX, 0.0);
  EXPECT_EQ(bench.state.panY, 0.0);
  EXPECT_NE(bench.state.processedImage.pixels, look80);
}

TEST_F(LibraryPreview, AFailedCPURenderShowsTheSourceUnderNoPreset) {
  PreviewBench bench(Personality::EffectHost, GpuChoice::Off, {"225=0"});
  bench.Layer(160, 90);
  bench.Refresh();
  // A number left from an earlier preview, so that the 0 expected below proves the failed render
  // cleared it and is not just the starting value.
  bench.state.previewedPreset = 7;
  bench.session.InterruptIterateAfterRows(1);  // the host cancels the CPU render
  bench.Preview(16);
  // Recording 0 instead of 16 keeps the shortcut for a preset already shown from matching, so the
  // same choice can be rendered again once the host stops cancelling.
  EXPECT_EQ(bench.state.previewedPreset, 0);
  EXPECT_EQ(bench.state.processedImage.pixels, bench.state.sourceImage.pixels);
  EXPECT_EQ(bench.state.processedImage.width, 160);
  EXPECT_EQ(bench.state.zoom, 1.0);
  // Choosing it again renders again.
  bench.session.InterruptIterateAfterRows(0);
  bench.Preview(16);
  EXPECT_EQ(bench.state.previewedPreset, 16);
  EXPECT_NE(bench.state.processedImage.pixels, bench.state.sourceImage.pixels);
  EXPECT_EQ(bench.session.worlds().live(), 0u);
}

void ThrowInsideTheRender() { throw std::runtime_error("a fault inside the render"); }

TEST_F(LibraryPreview, AnExceptionInsideTheRenderLeavesTheStateValid) {
  PreviewBench bench;
  bench.Layer(160, 90);
  bench.Refresh();
  bench.Preview(2);
  const KOVAPresetLibraryState before = bench.state;
  // The hook stays set until TearDown, so a further preview in this test that reached the render
  // would throw as well.
  LibraryPreviewTestSeams().duringRender = ThrowInsideTheRender;
  bench.Preview(16);
  // The source bitmap was written before the fault, the rest is as it was.
  EXPECT_EQ(bench.state.previewedPreset, 2);
  EXPECT_EQ(bench.state.processedImage.pixels, before.processedImage.pixels);
  EXPECT_EQ(bench.state.sourceImage.width, 160);
  // The worlds, parameters and CUDA memory taken before the throw have to be released while the
  // exception unwinds.
  EXPECT_EQ(bench.session.worlds().live(), 0u);
  EXPECT_EQ(bench.session.params().outstanding(), 0);
  EXPECT_EQ(CudaLiveAllocations(), 0u);
}

TEST_F(LibraryPreview, BadInputGetsADefinedAnswer) {
  PreviewBench bench;
  bench.Layer(64, 36);
  bench.Refresh();
  // Presets below 1 are turned away before any image is written, so processedImage stays empty.
  for (int preset : {0, -1, INT_MIN}) {
    bench.Preview(preset);
    EXPECT_EQ(bench.state.previewedPreset, 0) << preset;
    EXPECT_TRUE(bench.state.processedImage.pixels.empty());
  }
  // With a null for any of the three pointers the call returns without rendering, and the bench's
  // state keeps its preset 0.
  PreviewPreset(nullptr, bench.pointers.data(), &bench.state, 2);
  PreviewPreset(&bench.in, nullptr, &bench.state, 2);
  PreviewPreset(&bench.in, bench.pointers.data(), nullptr, 2);
  EXPECT_EQ(bench.state.previewedPreset, 0);
  // Numbers beyond the looks render the base values only.
  for (int preset : {152, INT_MAX}) {
    bench.Preview(preset);
    EXPECT_EQ(bench.state.previewedPreset, preset);
    EXPECT_EQ(bench.state.processedImage.width, 64);
  }
  // Stored popups outside their items.
  for (int item : {-3, 0, 9}) {
    PreviewBench odd(Personality::EffectHost, GpuChoice::Off, {"225=0"});
    odd.Layer(64, 36);
    odd.Refresh();
    // Written into the array after Refresh, which would overwrite it. The tie wire popup gets item
    // + 3, so the three rounds store 0, 3 and 12 there.
    odd.records[kParamRefreshRate].u.pd.value = item;
    odd.records[kParamTieWireCount].u.pd.value = item + 3;
    odd.Preview(1);
    EXPECT_EQ(odd.state.previewedPreset, 1) << item;
    EXPECT_EQ(odd.session.worlds().live(), 0u);
  }
}

TEST_F(LibraryPreview, HostImagesOfTheEffectHostAndWhatHappensWithoutThem) {
  // The second host image refused: both images come from memory instead.
  {
    PreviewBench bench(Personality::EffectHost, GpuChoice::Off, {"225=0"});
    bench.Layer(160, 90);
    bench.Refresh();
    // The suffix @2 picks the second allocation, so one host image already exists when the refusal
    // comes. It has to be given back too, or live() would not be 0 below.
    bench.session.faults().Add(InjectedFault::Parse("world-new@2"));
    bench.Preview(16);
    EXPECT_EQ(bench.state.previewedPreset, 16);
    EXPECT_EQ(bench.state.processedImage.width, 160);
    EXPECT_EQ(bench.session.worlds().live(), 0u);
  }
  // No "PF World Suite" 1: the render ends, nothing changes but the view stays valid.
  PreviewBench bench(Personality::EffectHost, GpuChoice::Off, {"225=0"});
  bench.Layer(160, 90);
  bench.Refresh();
  bench.session.suites().Disable(kPFWorldSuite, kPFWorldSuiteVersion1);
  bench.Preview(16);
  EXPECT_EQ(bench.state.previewedPreset, 0);
  EXPECT_TRUE(bench.state.processedImage.pixels.empty());
  EXPECT_TRUE(bench.session.suites().Balanced());
  EXPECT_EQ(bench.session.params().outstanding(), 0);
  // Enabled again before the bench's destructor finishes the session, so that only the preview
  // runs without the suite.
  bench.session.suites().Enable(kPFWorldSuite, kPFWorldSuiteVersion1);
}

TEST_F(LibraryPreview, TheEditingHostsCurrentValuesReplaceTheArraysButTheEffectHostKeepsTheArray) {
  // The host holds a lost signal with the blue screen; the command's array does not.
  for (Personality p : {Personality::EffectHost, Personality::EditingHost}) {
    SCOPED_TRACE(PersonalityName(p));
    std::vector<std::vector<uint8_t>> results;
    for (bool lost_in_host : {false, true}) {
      std::vector<std::string> settings = {"225=0"};
      // These values go to the session only. The records below are set back to no loss and no blue
      // screen in both runs, so the two images can differ only if the preview asked the host for
      // its current values.
      if (lost_in_host) settings.insert(settings.end(), {"135=100", "136=1"});
      PreviewBench bench(p, GpuChoice::Off, settings);
      std::vector<float> frame(size_t(64) * 36 * 4, 0.5f);
      if (p == Personality::EffectHost) bench.Layer(64, 36);
      else PublishSnapshotHost(frame.data(), 64 * 16, 64, 36, false);
      bench.Refresh();
      bench.records[kParamSignalLoss].u.fs_d.value = 0.0;
      bench.records[kParamBlueScreenOnSignalLoss].u.bd.value = 0;
      bench.Preview(1);
      results.push_back(bench.state.processedImage.pixels);
      ClearSourceFrameSnapshot();
    }
    // Two empty images would compare equal, and the effect host's check would then pass without
    // any render.
    ASSERT_FALSE(results[0].empty());
    if (p == Personality::EditingHost) EXPECT_NE(results[0], results[1]);
    else EXPECT_EQ(results[0], results[1]);
  }
}

TEST_F(LibraryPreview, ALayerOfZeroSizeOrShortPitchIsNoSource) {
  std::vector<uint8_t> bytes(64 * 36 * 4, 200);
  // The buffer has room for a full 64 x 36 picture, so only the described sizes are wrong. A row
  // of 64 pixels needs 64 * 4 = 256 bytes, and a pitch of 252 is one pixel short.
  const struct {
    const char* what;
    int width, height, pitch;
  } cases[] = {{"zero width", 0, 36, 256}, {"zero height", 64, 0, 256}, {"short pitch", 64, 36, 252}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewBench bench(Personality::EffectHost, GpuChoice::Off, {"225=0"});
    PF_EffectWorld layer{};
    layer.data = bytes.data();
    layer.width = c.width;
    layer.height = c.height;
    layer.rowbytes = c.pitch;
    bench.session.SetLayer(kParamInput, &layer);
    // A size the layer doesn't have: a source width of 320 shows that the test card took its size
    // from in_data.
    bench.Refresh(320, 180);
    PreviewDebugSink debug;
    bench.Preview(2);
    EXPECT_TRUE(debug.Has(Decision(0, 0, 1, 0)));
    EXPECT_EQ(bench.state.sourceImage.width, 320);
    // The layer is a local declared after the bench and is gone before the bench's destructor
    // runs, so the session must let go of it first.
    bench.session.SetLayer(kParamInput, nullptr);
  }
}

TEST_F(LibraryPreview, OddChannelsOfADeepOrFloatLayerBecomeDefinedBytes) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  HostWorld flt(8, 4, kFmtARGB32), deep(8, 4, kFmtARGB16);
  for (int y = 0; y < 4; ++y) {
    float* f = reinterpret_cast<float*>(flt.row(y));
    uint16_t* d = reinterpret_cast<uint16_t*>(deep.row(y));
    for (int x = 0; x < 8; ++x) {
      const float argb[4] = {inf, nan, -1.0f, 0.5f};
      const uint16_t argb16[4] = {65535, 40000, 0, 16384};
      for (int c = 0; c < 4; ++c) {
        f[x * 4 + c] = argb[c];
        d[x * 4 + c] = argb16[c];
      }
    }
  }
  // The worlds store A, R, G, B and the preview B, G, R, A, so the expected bytes are in reverse
  // order. Blue is half in both: 0.5 * 255 = 127.5 rounds to 128, and 16384 of 32768 gives the
  // same.
  const struct {
    const char* what;
    HostWorld* layer;
    uint8_t bgra[4];
  } cases[] = {{"float: NaN and -1 give 0, infinity 255", &flt, {128, 0, 0, 255}},
               {"16-bit: above 32768 gives 255", &deep, {128, 0, 255, 255}}};
  for (GpuChoice gpu : {GpuChoice::Off, GpuChoice::Cuda}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      PreviewBench bench(Personality::EffectHost, gpu);
      bench.session.SetLayer(kParamInput, c.layer->world());
      bench.Refresh();
      bench.Preview(16);
      ASSERT_EQ(bench.state.sourceImage.width, 8);
      // The layers repeat one pixel throughout, so the first four bytes stand for the whole
      // source.
      EXPECT_EQ(std::vector<uint8_t>(bench.state.sourceImage.pixels.begin(), bench.state.sourceImage.pixels.begin() + 4),
                std::vector<uint8_t>(c.bgra, c.bgra + 4));
      EXPECT_EQ(bench.state.previewedPreset, 16);
      EXPECT_EQ(bench.state.processedImage.pixels.size(), size_t(8 * 4 * 4));
    }
  }
}

// --- the GPU render on the host's GPU frames

struct GpuCase {
  const char* what;
  std::vector<std::string> faults;
  // A refusal by the host comes back as its own code, while a null answer or a failed CUDA call
  // becomes PF_Err_INTERNAL_STRUCT_DAMAGED.
  PF_Err result;
};

TEST_F(LibraryPreview, TheHostsCudaFramesAreTheSecondRoadAndEveryFrameIsGivenBack) {
  PreviewBench bench(Personality::EffectHost, GpuChoice::Cuda);
  HostWorld input(96, 54, kFmtARGB8), local(96, 54, kFmtARGB8);
  ImageToWorld(MakeTestPicture(96, 54), input);
  bench.Refresh();
  bench.records[kParamPreset].u.pd.value = 1;
  // With no fault set, this renders through the plug-in's own CUDA context. Its result in local is
  // the reference for the success case of the second road.
  ASSERT_EQ(RenderLibPreviewGPU(&bench.in, bench.pointers.data(), local.world(), input.world()), PF_Err_NONE);

  const GpuCase cases[] = {
      {"success", {}, PF_Err_NONE},
      {"device information", {"device-info"}, kInjectedRefusal},
      {"first GPU frame", {"gpu-world"}, kInjectedRefusal},
      {"third GPU frame", {"gpu-world@3"}, kInjectedRefusal},
      {"a frame answered without a world", {"gpu-world-null@2"}, PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"source memory", {"gpu-world-data"}, kInjectedRefusal},
      {"destination memory", {"gpu-world-data@2"}, kInjectedRefusal},
      {"null memory", {"gpu-world-nomem@3"}, PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"upload", {"cuda:cudaMemcpyAsync@1"}, PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"launch", {"cuda-launch:KOVABloomCompositeKernel"}, PF_Err_INTERNAL_STRUCT_DAMAGED},
      {"download", {"cuda:cudaMemcpyAsync@2"}, PF_Err_INTERNAL_STRUCT_DAMAGED},
  };
  for (const GpuCase& c : cases) {
    SCOPED_TRACE(c.what);
    PreviewBench road(Personality::EffectHost, GpuChoice::Cuda);
    road.Refresh();
    road.records[kParamPreset].u.pd.value = 1;
    // A new world starts all zero, which lets the check after a failure show that nothing was
    // written to it.
    HostWorld out(96, 54, kFmtARGB8);
    CudaFailCall(CudaCall::SetDevice, 1, cudaErrorNoDevice);  // the own context cannot be had
    for (const std::string& f : c.faults) road.session.faults().Add(InjectedFault::Parse(f));
    PreviewDebugSink debug;
    EXPECT_EQ(RenderLibPreviewGPU(&road.in, road.pointers.data(), out.world(), input.world()), c.result);
    EXPECT_TRUE(debug.Has("KOVA CUDA: local CUDA failed, trying GPU suite\n"));
    // This matters most when a step fails midway: with "gpu-world@3" two frames already exist when
    // the third is refused, and both must go back.
    EXPECT_EQ(road.session.gpu_device()->live_worlds(), 0);
    // Both roads run the same kernels on the same frame; a failure writes nothing.
    if (c.result == PF_Err_NONE) EXPECT_TRUE(out.SamePixels(local));
    else EXPECT_TRUE(IsZeroWorld(&road.in, out.world()));
    // Clears the failures set for this case, which could otherwise still be in force in the next
    // one.
    CudaResetHooks();
  }
}

TEST_F(LibraryPreview, ADeviceThatIsNotCudaOrNoDeviceLeavesTheFrameToTheCPU) {
  for (GpuChoice gpu : {GpuChoice::OpenCL, GpuChoice::Off}) {
    PreviewBench bench(Personality::EffectHost, gpu);
    // Set after the bench is built, so the plug-in's own CUDA road finds no device whatever the
    // session's start did.
    CudaSetNoDevice(true);
    HostWorld input(32, 18, kFmtARGB8), out(32, 18, kFmtARGB8);
    ImageToWorld(MakeTestPicture(32, 18), input);
    PreviewDebugSink debug;
    // RenderLibPreviewGPU doesn't fall back by itself. It returns this error with the output
    // untouched, and its caller turns to the CPU.
    EXPECT_EQ(RenderLibPreviewGPU(&bench.in, bench.pointers.data(), out.world(), input.world()),
              PF_Err_BAD_CALLBACK_PARAM);
    if (gpu == GpuChoice::OpenCL)
      EXPECT_TRUE(debug.Has("KOVA: GPU suite device is not CUDA (framework=1)\n"));
    EXPECT_TRUE(IsZeroWorld(&bench.in, out.world()));
  }
}

TEST_F(LibraryPreview, TheGPURoadInThePreviewAndItsFallback) {
  // With the stand-in's device the preview renders on the GPU.
  PreviewBench bench(Personality::EffectHost, GpuChoice::Cuda);
  bench.Layer(320, 180);
  bench.Refresh();
  PreviewDebugSink debug;
  bench.Preview(16);
  // The decision must be the first line, logged before any GPU step reports.
  EXPECT_EQ(debug.lines.front(), Decision(1, 0, 0, 1));
  EXPECT_TRUE(debug.Has("KOVA LibPreview: GPU renderErr=0\n"));
  EXPECT_TRUE(debug.Has("KOVA LibPreview: GPU outZeroed=0 outBlank=0 inputBlank=0\n"));
  EXPECT_FALSE(debug.Has(kCPUFallback));
  EXPECT_EQ(bench.state.previewedPreset, 16);

  // A black source whose GPU result is all zero, alpha included: the CPU renders it.
  PreviewBench black(Personality::EffectHost, GpuChoice::Cuda);
  black.layer = std::make_unique<HostWorld>(64, 36, kFmtARGB8);
  black.session.SetLayer(kParamInput, black.layer->world());
  black.Refresh();
  // The hook replaces the downloaded frame before it is checked for blankness, so its zeros
  // already show as outBlank=1 in the download line. It is set after the first bench's preview,
  // which therefore keeps its real result.
  LibraryPreviewTestSeams().afterDownload = [](float* frame, int w, int h) {
    for (int i = 0; i < w * h * 4; ++i) frame[i] = 0.0f;
  };
  PreviewDebugSink zeroed;
  black.Preview(2);
  EXPECT_TRUE(zeroed.Has("KOVA CUDA: download OK, inBlank=1 outBlank=1\n"));
  EXPECT_TRUE(zeroed.Has("KOVA LibPreview: GPU outZeroed=1 outBlank=1 inputBlank=1\n"));
  EXPECT_TRUE(zeroed.Has(kCPUFallback));
  EXPECT_EQ(black.state.previewedPreset, 2);
  EXPECT_EQ(black.state.processedImage.pixels.size(), size_t(64 * 36 * 4));
  EXPECT_EQ(bench.session.gpu_device()->live_worlds(), 0);
}

}  // namespace
}  // namespace kova::host
