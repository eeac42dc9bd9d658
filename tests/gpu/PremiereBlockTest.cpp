// The editing host's parameter block: the Video Segment answers as slider
// values, popup items, checkboxes and the colour; worked blocks from the clip's
// parameters; the fit scale on the block; the frame time through the Time suite;
// the first three dumps.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/stages/TubeGeometry.h"
#include "gpu/KOVAPrGPUFilter.h"
#include "gpu/PremiereBlock.h"
#include "gpu/PremiereParamsDump.h"
#include "gpu/SegmentParams.h"
#include "shell/ParamIndex.h"
#include "support/FakeBroker.h"
#include "support/TempEnvFolder.h"

namespace kova {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Value-initialised, so the value starts at zero and the helpers below only have to write the
// member that matches the type. An answer whose type and member disagree would test nothing a host
// sends.
PrParam Answer(int32_t type) {
  PrParam p{};
  p.mType = type;
  return p;
}
PrParam Int8(int8_t v) { PrParam p = Answer(PrParamType_Int8); p.mInt8 = v; return p; }
PrParam Int16(int16_t v) { PrParam p = Answer(PrParamType_Int16); p.mInt16 = v; return p; }
PrParam Int32(int32_t v) { PrParam p = Answer(PrParamType_Int32); p.mInt32 = v; return p; }
PrParam Int64(int64_t v) { PrParam p = Answer(PrParamType_Int64); p.mInt64 = v; return p; }
PrParam Float32(float v) { PrParam p = Answer(PrParamType_Float32); p.mFloat32 = v; return p; }
PrParam Float64(double v) { PrParam p = Answer(PrParamType_Float64); p.mFloat64 = v; return p; }
PrParam Bool(uint8_t v) { PrParam p = Answer(PrParamType_Bool); p.mBool = v; return p; }
PrParam Pointer(void* v) { PrParam p = Answer(PrParamType_PrMemoryPtr); p.mMemoryPtr = v; return p; }

// A clip of the test: segment index -> answer; what it lacks fails the read.
// Records the segment indices asked for, the node and the time.
struct TestClip {
  std::map<int32_t, PrParam> answers;
  std::vector<int32_t> asked;
  int32_t node = 0;
  PrTime time = 0;
  bool leaveUnfilled = false;  // answer success without writing the value
};
// The suite's callback takes no context argument, so the clip it answers from has to be reachable
// globally. One clip answers at a time, and a read with none set would dereference null.
TestClip* g_clip = nullptr;

prSuiteError TestGetParam(int32_t node, int32_t index, PrTime time, PrParam* out) {
  // Recorded before the answer is decided, so a read that fails or is left unfilled still shows up
  // in the list.
  g_clip->asked.push_back(index);
  g_clip->node = node;
  g_clip->time = time;
  // The output is not touched here, so the caller converts whatever it had in its own PrParam
  // before the call.
  if (g_clip->leaveUnfilled) return 0;
  auto it = g_clip->answers.find(index);
  // An index without an entry fails as a suite error, which is how a test leaves a parameter
  // unreadable: it simply does not set it.
  if (it == g_clip->answers.end()) return prSuiteError(suiteError_Fail);
  *out = it->second;
  return 0;
}
const PrSDKVideoSegmentSuite kBlockSegmentSuite = {TestGetParam};

// The clip's parameters as the panel holds them, by parameter number.
class Clip {
 public:
  // The clip made last is the one that answers. Making a second one while the first is alive
  // redirects the reads of the first as well, and destroying either leaves none set.
  Clip() { g_clip = &clip_; }
  ~Clip() { g_clip = nullptr; }
  Clip& Slider(int n, double v) { return Set(n, Float64(v)); }
  // Popups are stored counting from 0, as the segment answers hold them: item 3 is stored as 2 and
  // SegmentParamPopup adds the 1 back. Item 0, used for an out-of-range case, is stored as -1.
  Clip& Popup(int n, int item) { return Set(n, Int32(item - 1)); }
  Clip& Check(int n, bool on) { return Set(n, Bool(on ? 1 : 0)); }
  // Parameter n lives at segment index n - 1. Setting the same number again replaces its answer,
  // so a test can change one setting and build another block from the same clip.
  Clip& Set(int n, PrParam p) {
    clip_.answers[n - 1] = p;
    return *this;
  }
  // The node 9 and the time 123 are arbitrary: TestGetParam records them but does not choose its
  // answer by them.
  SegmentParams Params() const { return SegmentParams(&kBlockSegmentSuite, 9, 123); }
  // The parameters are read anew on each call, so a block reflects the settings made up to that
  // moment. Without arguments it stands for a 960 x 540 frame with no render parameters and a
  // default frame time.
  KOVAGPUParams Block(const PrGPUFilterRenderParams* params = nullptr, uint32_t w = 960, uint32_t h = 540,
                      PrFrameTime time = {}) const {
    KOVAGPUParams b;
    FillPremiereBlock(Params(), params, w, h, time, b);
    return b;
  }
  TestClip& clip() { return clip_; }

 private:
  TestClip clip_;
};

// One stored answer is read in three ways. The slider converts to float, the popup truncates to an
// integer and adds 1, and the checkbox asks whether the whole value differs from zero.
TEST(SegmentParams, EachAnswerTypeAsSliderPopupAndCheckbox) {
  // The pointer case points at a nonzero word and still expects 0, item 1 and unchecked, which
  // shows that the scalar reads do not follow the pointer.
  int32_t word = 7;
  struct Case {
    const char* what;
    PrParam answer;
    float slider;
    int32_t popup;
    bool checkbox;
  };
  // The popup's added 1 must not overflow: INT32_MAX stays INT32_MAX, while -inf saturates to
  // INT32_MIN first and becomes INT32_MIN + 1. For 2^32 + 2 the popup takes the low word, 2 + 1 =
  // 3, and the slider rounds to 4294967296 because floats of that size are 512 apart.
  const Case cases[] = {
      {"int8 -3", Int8(-3), -3.0f, -2, true},
      {"int8 0", Int8(0), 0.0f, 1, false},
      {"int16 -300", Int16(-300), -300.0f, -299, true},
      {"int32 4", Int32(4), 4.0f, 5, true},
      {"int32 max: the item saturates", Int32(INT32_MAX), 2147483648.0f, INT32_MAX, true},
      {"int64 2^32 + 2: low word 2", Int64((int64_t(1) << 32) + 2), 4294967296.0f, 3, true},
      {"int64 2^32: low word 0, still set", Int64(int64_t(1) << 32), 4294967296.0f, 1, true},
      {"int64 -1", Int64(-1), -1.0f, 0, true},
      {"float32 2.9", Float32(2.9f), 2.9f, 3, true},
      {"float32 -0.5 truncates to 0", Float32(-0.5f), -0.5f, 1, true},
      {"float32 NaN", Float32(kNaN), kNaN, 1, true},
      {"float32 +inf", Float32(kInf), kInf, INT32_MAX, true},
      {"float32 -inf", Float32(-kInf), -kInf, INT32_MIN + 1, true},
      {"float64 1e30", Float64(1e30), 1e30f, INT32_MAX, true},
      {"float64 0.1 rounds to float", Float64(0.1), 0.1f, 1, true},
      {"float64 0", Float64(0.0), 0.0f, 1, false},
      {"float64 NaN", Float64(std::nan("")), kNaN, 1, true},
      {"bool set", Bool(1), 1.0f, 2, true},
      {"bool byte 5", Bool(5), 1.0f, 2, true},
      {"bool clear", Bool(0), 0.0f, 1, false},
      {"pointer", Pointer(&word), 0.0f, 1, false},
      {"unknown type 8", [] { PrParam p = Int32(5); p.mType = 8; return p; }(), 0.0f, 1, false},
      {"unfilled", PrParam{}, 0.0f, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const float s = SegmentParamFloat(c.answer);
    // NaN compares unequal to itself, so the NaN rows need their own check; EXPECT_EQ would fail
    // on a correct result.
    if (std::isnan(c.slider)) {
      EXPECT_TRUE(std::isnan(s));
    } else {
      EXPECT_EQ(s, c.slider);
    }
    EXPECT_EQ(SegmentParamPopup(c.answer), c.popup);
    EXPECT_EQ(SegmentParamBool(c.answer), c.checkbox);
  }
}

// Checks the addressing of a read as well as its value: the index asked last, the node and the
// time must all arrive at the suite unchanged.
TEST(SegmentParams, ParameterNIsAskedAsSegmentIndexNMinusOneOfTheNodeAtTheClipTime) {
  Clip clip;
  clip.Slider(kParamCRTCurvature, 40.0).Popup(kParamMaskType, 3).Check(kParamGPURendering, true);
  // A time of 2^40 does not fit in 32 bits, so a time narrowed on its way to the suite would be
  // noticed.
  const SegmentParams p(&kBlockSegmentSuite, 42, int64_t(1) << 40);
  EXPECT_EQ(p.Slider(kParamCRTCurvature), 40.0f);
  EXPECT_EQ(clip.clip().asked.back(), kParamCRTCurvature - 1);
  EXPECT_EQ(clip.clip().node, 42);
  EXPECT_EQ(clip.clip().time, int64_t(1) << 40);
  EXPECT_EQ(p.Popup(kParamMaskType, 1), 3);
  EXPECT_EQ(clip.clip().asked.back(), kParamMaskType - 1);
  EXPECT_TRUE(p.Checkbox(kParamGPURendering));
  EXPECT_EQ(clip.clip().asked.back(), kParamGPURendering - 1);
  // A failed read, an answer left unfilled and a missing suite give the defaults.
  EXPECT_EQ(p.Slider(kParamVignette), 0.0f);
  // A failed read gives item 1, the item of a zero value, and not the 3 passed as the second
  // argument.
  EXPECT_EQ(p.Popup(kParamTubeShape, 3), 1);
  // The clip still holds 40, item 3 and a set checkbox, but the suite now reports success without
  // writing. The expected defaults therefore depend on the reader starting from an empty PrParam.
  clip.clip().leaveUnfilled = true;
  EXPECT_EQ(p.Slider(kParamCRTCurvature), 0.0f);
  EXPECT_EQ(p.Popup(kParamMaskType, 1), 1);
  EXPECT_FALSE(p.Checkbox(kParamGPURendering));
  // With a null suite the defaults must come back without any call through the pointer.
  const SegmentParams none(nullptr, 42, 0);
  EXPECT_EQ(none.Slider(kParamCRTCurvature), 0.0f);
  EXPECT_EQ(none.Popup(kParamMaskType, 1), 1);
  EXPECT_FALSE(none.Checkbox(kParamGPURendering));
}

// Channels are packed with red highest and blue lowest: 0x00FF8000 splits into FF, 80 and 00,
// giving 1, 128/255 and 0. An answer that holds no colour gives white, so a tint built from it
// leaves the picture unchanged.
TEST(SegmentParams, TheColourByType) {
  uint32_t rgb8 = 0x000080FFu;  // red 0, green 128, blue 255
  struct Case {
    const char* what;
    PrParam answer;
    float r, g, b;
  };
  // The 16-bit layout holds red in bits 32 to 47, green in 16 to 31 and blue in 0 to 15. Green
  // 0x8080 is 32896, divided by 65535.
  const Case cases[] = {
      {"type 3: 8 bits a channel", Int32(0x00FF8000), 1.0f, 128.0f / 255.0f, 0.0f},
      {"type 4: 16 bits a channel", Int64((int64_t(0xFFFF) << 32) | (int64_t(0x8080) << 16)), 1.0f,
       32896.0f / 65535.0f, 0.0f},
      {"type 10: a 32-bit value read as type 3", Pointer(&rgb8), 0.0f, 128.0f / 255.0f, 1.0f},
      {"type 10 without memory", Pointer(nullptr), 1.0f, 1.0f, 1.0f},
      {"type 6", Float64(0.5), 1.0f, 1.0f, 1.0f},
      {"unfilled", PrParam{}, 1.0f, 1.0f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const SegmentColour got = SegmentParamColour(c.answer);
    EXPECT_FLOAT_EQ(got.r, c.r);
    EXPECT_FLOAT_EQ(got.g, c.g);
    EXPECT_FLOAT_EQ(got.b, c.b);
  }
}

// The faults the glitch master scales: parameter and field.
struct ScaledFault {
  // The parameter's number as the panel counts it, from 1; Clip::Set subtracts the 1.
  int param;
  // A pointer to member, so one loop can set the parameters by number and check the matching
  // fields of the block with b.*field.
  float KOVAGPUParams::*field;
};
const ScaledFault kScaledFaults[] = {
    {150, &KOVAGPUParams::tearStrength},      {151, &KOVAGPUParams::tearDensity},
    {152, &KOVAGPUParams::tearSpeed},         {143, &KOVAGPUParams::wireStrength},
    {144, &KOVAGPUParams::wireNoise},         {145, &KOVAGPUParams::wireDropouts},
    {167, &KOVAGPUParams::dotCrawlStrength},  {169, &KOVAGPUParams::dotCrawlSpeed},
    {170, &KOVAGPUParams::headSwitchStrength}, {172, &KOVAGPUParams::warpStrength},
    {174, &KOVAGPUParams::warpSpeed},         {154, &KOVAGPUParams::syncChewStrength},
    {164, &KOVAGPUParams::ifBarStrength},     {166, &KOVAGPUParams::ifBarSpeed},
    {176, &KOVAGPUParams::retraceLeakRate},   {177, &KOVAGPUParams::retraceLeakGain},
    {117, &KOVAGPUParams::voltageRippleStrength}, {87, &KOVAGPUParams::dropoutRate},
    {88, &KOVAGPUParams::dropoutDarken},      {156, &KOVAGPUParams::humStrength},
    {158, &KOVAGPUParams::humSpeed},          {159, &KOVAGPUParams::rfStrength},
};
// Their neighbours that it leaves alone.
const ScaledFault kUnscaledNeighbours[] = {
    {171, &KOVAGPUParams::headSwitchHeight}, {173, &KOVAGPUParams::warpFreqY}, {168, &KOVAGPUParams::dotCrawlFreq},
    {157, &KOVAGPUParams::humFreq},          {146, &KOVAGPUParams::wireSpeed}, {118, &KOVAGPUParams::voltageRippleFreq},
    {153, &KOVAGPUParams::rollSpeed},
};

// With the master at 50, a fault of 10 becomes 10 x 50 / 100 = 5 at preset item 1, which is
// Custom. At the other presets tried, 2 and 40, it stays 10.
TEST(PremiereBlock, TheGlitchMasterScalesTheFaultsOnlyAtCustom) {
  struct Case {
    int preset;
    float scaled;
  };
  for (const Case c : {Case{1, 5.0f}, Case{2, 10.0f}, Case{40, 10.0f}}) {
    SCOPED_TRACE(c.preset);
    Clip clip;
    // Refresh rate item 2 keeps the 50 Hz factor out of the hum fields. With item 3 the hum
    // strength and speed would be multiplied by 1.1 as well, and the one expected value would not
    // fit all rows.
    clip.Popup(kParamPreset, c.preset).Slider(kParamGlitchIntensity, 50.0).Popup(kParamRefreshRate, 2);
    for (const ScaledFault& f : kScaledFaults) clip.Slider(f.param, 10.0);
    for (const ScaledFault& f : kUnscaledNeighbours) clip.Slider(f.param, 10.0);
    const KOVAGPUParams b = clip.Block();
    for (const ScaledFault& f : kScaledFaults) EXPECT_EQ(b.*f.field, c.scaled) << "p" << f.param;
    for (const ScaledFault& f : kUnscaledNeighbours) EXPECT_EQ(b.*f.field, 10.0f) << "p" << f.param;
    // The master itself is passed on as read, in percent and unscaled.
    EXPECT_EQ(b.glitchIntensity, 50.0f);
    EXPECT_EQ(b.rfEnabled, 1.0f);
  }
  // Nothing readable: Custom with a master of 0.
  Clip empty;
  // The preset cannot be read and so counts as item 1, Custom; the master reads 0, and 10 x 0 /
  // 100 wipes out the tear.
  empty.Slider(kParamSyncTearStrength, 10.0);
  EXPECT_EQ(empty.Block().tearStrength, 0.0f);
  EXPECT_EQ(empty.Block().rfEnabled, 0.0f);
}

// The field is the item less 1, held within 1 to 3, so items 1 and 2 share 1 and item 9 ends at 3.
// At 2 and 3, the 50 Hz rates, hum strength and speed grow by a tenth, 10 to 11, while the
// frequency stays.
TEST(PremiereBlock, RefreshRateAndTheHumAtFiftyHertz) {
  struct Case {
    int item;
    float refreshRate;
    float hum;  // strength and speed, read as 10
  };
  const Case cases[] = {{1, 1.0f, 10.0f}, {2, 1.0f, 10.0f}, {3, 2.0f, 11.0f}, {4, 3.0f, 11.0f}, {9, 3.0f, 11.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    Clip clip;
    // A preset other than Custom is needed here: this clip sets no glitch master, so at Custom the
    // hum would be scaled to 0 and the factor could not be seen.
    clip.Popup(kParamPreset, 2).Popup(kParamRefreshRate, c.item);
    clip.Slider(kParamPowerRippleStrength, 10.0).Slider(kParamRippleSpeed, 10.0).Slider(kParamRippleFrequency, 10.0);
    const KOVAGPUParams b = clip.Block();
    EXPECT_EQ(b.refreshRate, c.refreshRate);
    EXPECT_EQ(b.humStrength, c.hum);
    EXPECT_EQ(b.humSpeed, c.hum);
    EXPECT_EQ(b.humFreq, 10.0f);
  }
}

TEST(PremiereBlock, CameraClampsAndShutterItems) {
  struct Case {
    float iso, isoGot, kelvin, kelvinGot, ev, evGot, noise, noiseGot;
    int shutterItem;
    float shutterMs;
  };
  // Gain and white balance treat the two ends differently. Below the range they fall back to a
  // neutral value, 0.3 to 1 and 2000 to 6500, while above it they stop at the limit, 9 to 8 and
  // 9000 to 8000. Exposure and noise clamp at both ends. The last two rows show that the limits
  // themselves pass unchanged. Shutter item 0 lies outside the list and gives 1/60 s.
  const Case cases[] = {
      {0.3f, 1.0f, 2000.0f, 6500.0f, 3.0f, 2.0f, 150.0f, 100.0f, 0, 1000.0f / 60.0f},
      {9.0f, 8.0f, 9000.0f, 8000.0f, -5.0f, -2.0f, -1.0f, 0.0f, 20, 0.125f},
      {0.5f, 0.5f, 2500.0f, 2500.0f, 1.5f, 1.5f, 40.0f, 40.0f, 5, 4.0f},
      {8.0f, 8.0f, 8000.0f, 8000.0f, -2.0f, -2.0f, 100.0f, 100.0f, 4, 1000.0f / 180.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.iso);
    Clip clip;
    clip.Slider(kParamISOGain, c.iso).Slider(kParamWhiteBalance, c.kelvin).Slider(kParamExposureCompensation, c.ev);
    clip.Slider(kParamSensorNoise, c.noise).Popup(kParamShutterSpeed, c.shutterItem);
    const KOVAGPUParams b = clip.Block();
    EXPECT_EQ(b.isoGain, c.isoGot);
    EXPECT_EQ(b.wbKelvin, c.kelvinGot);
    EXPECT_EQ(b.exposureCompEV, c.evGot);
    EXPECT_EQ(b.sensorNoise, c.noiseGot);
    EXPECT_EQ(b.shutterSpeedMs, c.shutterMs);
  }
}

// Covers three separate inputs to the block: the downsampling factor, the output size worked back
// from the host's render scale, and the cuts of Fast Mode.
TEST(PremiereBlock, ResolutionScreenSpaceAndFastMode) {
  struct Case {
    const char* what;
    int item;
    bool drs;
    double drsPercent;
    float scale;
  };
  // The factor is the larger of the popup's item and floor(100 / percent + 0.5). At 30 % the
  // second is 3, which raises item 1 to 3 but leaves item 4 at 4.
  const Case cases[] = {
      {"Full, DRS 30 %: floor(3.333 + 0.5)", 1, true, 30.0, 3.0f},
      {"Quarter stays above DRS 30 %", 4, true, 30.0, 4.0f},
      {"DRS below 1 % reads 100 %", 1, true, 0.5, 1.0f},
      {"DRS off", 2, false, 30.0, 2.0f},
      {"DRS 45 %: floor(2.222 + 0.5)", 1, true, 45.0, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clip clip;
    clip.Popup(kParamInternalResolution, c.item).Check(kParamDynamicResolutionScaling, c.drs);
    clip.Slider(kParamDRSScale, c.drsPercent);
    EXPECT_EQ(clip.Block().downsampleScale, c.scale);
  }
  Clip clip;
  // The two 0.5 values are the render scale: a 960 x 540 frame at half scale belongs to an output
  // of 960 / 0.5 = 1920 by 1080.
  const PrGPUFilterRenderParams half{0, 0, 0.5f, 0.5f, 0};
  // A scale of zero or below cannot be divided by, so it has to count as 1, just as absent render
  // parameters do.
  const PrGPUFilterRenderParams zero{0, 0, 0.0f, -1.0f, 0};
  KOVAGPUParams b = clip.Block(&half, 960, 540);
  EXPECT_EQ(b.screenSpaceEnabled, 1.0f);
  EXPECT_EQ(b.ssRenderScale, 0.5f);
  EXPECT_EQ(b.ssOutputWidth, 1920.0f);
  EXPECT_EQ(b.ssOutputHeight, 1080.0f);
  // The cast gives both list elements the same type; a bare nullptr beside &zero would leave the
  // list's element type undeducible.
  for (const PrGPUFilterRenderParams* p : {static_cast<const PrGPUFilterRenderParams*>(nullptr), &zero}) {
    b = clip.Block(p, 960, 540);
    EXPECT_EQ(b.ssRenderScale, 1.0f);
    EXPECT_EQ(b.ssOutputWidth, 960.0f);
    EXPECT_EQ(b.ssOutputHeight, 540.0f);
  }
  // Fast Mode: quality at most 1, the spot 0.7 as wide (bloom 0, motion blur 0,
  // phosphor 0, beam gain 1: 0.55 x 0.7).
  clip.Popup(kParamQualityPreset, 3).Slider(kParamBeamSpreadGain, 1.0);
  b = clip.Block();
  EXPECT_EQ(b.quality, 3.0f);
  EXPECT_FLOAT_EQ(b.sigma, 0.55f);
  // The same clip is used again with just this checkbox changed, so the drop in quality and the
  // narrower spot come from Fast Mode alone.
  clip.Check(kParamFastMode, true);
  b = clip.Block();
  EXPECT_EQ(b.quality, 1.0f);
  EXPECT_FLOAT_EQ(b.sigma, 0.55f * 0.7f);
}

// Rows whose block value is not simply the slider or item read: percentages turned into factors,
// popups shifted or held at a limit, a slider gated by a checkbox, and the colour unpacked into
// the tint.
TEST(PremiereBlock, ReadRowsTheirOwnWay) {
  uint32_t rgb8 = 0x00FF0080u;
  struct Case {
    const char* what;
    PrParam colour;
    float tintR, tintG, tintB;
  };
  // The same unpacking as in SegmentParamColour, followed into the block: 0x0080FF00 gives red
  // 128/255, green 1 and blue 0.
  const Case cases[] = {
      {"type 3", Int32(0x0080FF00), 128.0f / 255.0f, 1.0f, 0.0f},
      {"type 4", Int64((int64_t(0x8080) << 32) | 0xFFFF), 32896.0f / 65535.0f, 0.0f, 1.0f},
      {"type 10", Pointer(&rgb8), 1.0f, 0.0f, 128.0f / 255.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Clip clip;
    clip.Set(kParamColor, c.colour);
    const KOVAGPUParams b = clip.Block();
    EXPECT_FLOAT_EQ(b.tintR, c.tintR);
    EXPECT_FLOAT_EQ(b.tintG, c.tintG);
    EXPECT_FLOAT_EQ(b.tintB, c.tintB);
  }
  Clip clip;
  clip.Slider(kParamScanlineOpacity, 50.0).Slider(kParamGain, 20.0).Popup(kParamTieWireCount, 6);
  clip.Check(kParamConvergence, true).Slider(kParamConvergenceStrength, 40.0).Popup(kParamBackgroundMode, 5);
  clip.Popup(kParamColorTemperature, 1).Popup(kParamInterlaceMode, 3);
  KOVAGPUParams b = clip.Block();
  // Opacity 50 becomes 50 / 100 = 0.5, and gain 20 becomes 1 + 20 / 100 = 1.2.
  EXPECT_EQ(b.scanOpacity, 0.5f);
  EXPECT_EQ(b.scanOpacityN, 0.5f);
  EXPECT_EQ(b.gainMul, 1.2f);
  // Item 6 gives 3 and, further down, item 1 gives 0: the count starts at 0 and is held at 3.
  EXPECT_EQ(b.tieWireCount, 3.0f);
  EXPECT_EQ(b.convStrength, 40.0f);
  // Background item 5 is held at 3 without a shift, since an unread popup, item 1, gives edge mode
  // 1. The interlace mode is shifted instead: item 3 gives 2.
  EXPECT_EQ(b.edgeMode, 3.0f);
  EXPECT_EQ(b.interlaceMode, 2.0f);
  EXPECT_EQ(b.ctR, 1.06f);
  EXPECT_EQ(b.ctG, 1.0f);
  EXPECT_EQ(b.ctB, 0.93f);
  // The strength slider still holds 40; switching its checkbox off is what brings convStrength to
  // 0.
  clip.Check(kParamConvergence, false).Popup(kParamTieWireCount, 1).Popup(kParamColorTemperature, 3);
  b = clip.Block();
  EXPECT_EQ(b.convStrength, 0.0f);
  EXPECT_EQ(b.tieWireCount, 0.0f);
  EXPECT_EQ(b.ctR, 0.9f);
  EXPECT_EQ(b.ctB, 1.12f);
  // Without any answer: the defaults, the tube physics from halation 50 / radius
  // 100 derived, no reflection layer, apl 0.25, fit 1.
  Clip empty;
  // The clip made just above now answers the suite, so the earlier one must not be asked for
  // another block after this point.
  b = empty.Block();
  // Unread sliders arrive as 0, which is below the range of both gain and white balance, so their
  // fallbacks 1 and 6500 appear here.
  EXPECT_EQ(b.isoGain, 1.0f);
  EXPECT_EQ(b.wbKelvin, 6500.0f);
  EXPECT_EQ(b.tintR, 1.0f);
  EXPECT_EQ(b.edgeMode, 1.0f);
  EXPECT_EQ(b.refreshRate, 1.0f);
  EXPECT_EQ(b.tubeShape, 1.0f);
  EXPECT_EQ(b.sigma, 0.01f);  // beam gain 0
  EXPECT_EQ(b.apl, 0.25f);
  EXPECT_EQ(b.fitScale, 1.0f);
  EXPECT_EQ(b.hasRefLayer, 0.0f);
  EXPECT_EQ(b.halationThreshold, 62.0f);  // 62 - 0 with nothing lit
  EXPECT_EQ(b.halationRadius, 70.0f);
  EXPECT_EQ(b.glitchMode, 0.0f);
}

TEST(PremiereBlock, TimeFieldsComeFromTheFrameTime) {
  Clip clip;
  // Ticks, ticks per second and the frame's length in milliseconds: two seconds' worth of ticks,
  // so the block's seconds must come out as 2.
  const PrFrameTime t{int64_t(254016000000) * 2, 254016000000, 33.366665f};
  const KOVAGPUParams b = clip.Block(nullptr, 960, 540, t);
  // The block stores ticks as float, so the comparison is with the rounded value: 508032000000 is
  // held as 508031991808.
  EXPECT_EQ(b.timeValue, float(int64_t(254016000000) * 2));
  EXPECT_EQ(b.timeScale, float(254016000000));
  EXPECT_FLOAT_EQ(b.time, 2.0f);
  EXPECT_EQ(b.frameMs, 33.366665f);
  const KOVAGPUParams none = clip.Block();
  // The default frame time has a rate of 0. The seconds must then be 0 and not the result of a
  // division by zero.
  EXPECT_EQ(none.time, 0.0f);
  EXPECT_EQ(none.timeScale, 0.0f);
  EXPECT_FLOAT_EQ(none.frameMs, 16.6667f);
}

// A neutral starting point for the fit tests: with everything else zero there is no warp, and a
// test then sets just the distortions it needs.
KOVAGPUParams GeometryBlock() {
  KOVAGPUParams b{};
  b.tubeShape = 1.0f;
  b.edgeMode = 2.0f;
  b.refreshRate = 1.0f;
  return b;
}

TEST(PremiereFitScale, CurvatureAndAFlatScreen) {
  KOVAGPUParams b = GeometryBlock();
  ComputeFitScaleGPU(b, 960, 540);
  EXPECT_EQ(b.fitScale, 1.0f);
  // The corner (1, 1): 1 / (1 - 0.02 x (2 + 0.25)) = 1 / 0.955.
  b.curvature = 50.0f;
  ComputeFitScaleGPU(b, 960, 540);
  // The corner moves out to 1 / 0.955, about 1.047, so the picture has to shrink by 0.955 to bring
  // it back to the edge.
  EXPECT_NEAR(b.fitScale, 0.955f, 1e-6f);
  // A warp that runs away: NaN coordinates are passed over, a non-positive fit gives 1.
  b.overscan = -100.0f;  // s = 0: no division
  ComputeFitScaleGPU(b, 960, 540);
  EXPECT_NEAR(b.fitScale, 0.955f, 1e-6f);
}

// The block's fit and the CPU's are two implementations of one calculation and must agree exactly,
// so that both paths frame the picture alike. The comparison is for equality, with no tolerance.
TEST(PremiereFitScale, EqualsTheCpuFitOnRandomGeometry) {
  // The seed is fixed, so a failing index can be run again. Each field takes the next draw in
  // order, which means that adding or moving a draw changes the geometry of all that follow.
  std::mt19937 rng(47);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i < 200; ++i) {
    KOVAGPUParams b = GeometryBlock();
    b.curvature = 50.0f + 50.0f * u(rng);
    // Shapes cycle through 1 to 4 and refresh rates through 1 to 3, so the 200 rounds meet all
    // twelve pairs.
    b.tubeShape = float(1 + i % 4);
    b.rotation = 10.0f * u(rng);
    b.barrelPin = 100.0f * u(rng);
    b.keystoneH = 50.0f * u(rng);
    b.keystoneV = 50.0f * u(rng);
    b.glassTilt = 20.0f * u(rng);
    b.hLinearity = 20.0f * u(rng);
    b.vLinearity = 20.0f * u(rng);
    b.refreshRate = float(1 + i % 3);
    b.overscan = 10.0f * u(rng);
    b.pincushion = 50.0f + 50.0f * u(rng);
    b.magRipple = 50.0f + 50.0f * u(rng);
    b.breathingScale = 1.2f;  // the fit takes 1
    // Small whole numbers, at most 1 + 199 x 37 = 7364, which a float holds exactly. Block and
    // context therefore start from the same time, and a difference in the fit cannot come from
    // rounding it.
    const int32_t value = 1 + i * 37, scale = 999;
    b.timeValue = float(value);
    b.timeScale = float(scale);
    // From here on the context repeats the block's geometry field by field. A distortion added to
    // the block above has to be copied here too, or the two sides warp differently.
    KOVARenderContext ctx{};
    ctx.curvature = b.curvature;
    ctx.tubeShape = int32_t(b.tubeShape);
    ctx.rotation = b.rotation;
    ctx.barrelPin = b.barrelPin;
    ctx.keystoneH = b.keystoneH;
    ctx.keystoneV = b.keystoneV;
    ctx.glassTilt = b.glassTilt;
    ctx.hLinearity = b.hLinearity;
    ctx.vLinearity = b.vLinearity;
    ctx.refreshRate = int32_t(b.refreshRate);
    ctx.overscan = b.overscan;
    ctx.pincushion = b.pincushion;
    ctx.magRipple = b.magRipple;
    ctx.timeValue = value;
    ctx.timeScale = scale;
    ctx.breathingScale = 1.0;
    ctx.fitScale = 0.8;  // the CPU fit takes 1
    ComputeFitScaleGPU(b, 960, 540);
    // The CPU's raw fit goes through SanitizeFitScale first, because the block's value is already
    // the cleaned one.
    ASSERT_EQ(b.fitScale, SanitizeFitScale(ComputeFitScale(ctx))) << i;
  }
}

TEST(PremiereFitScale, TheRippleTurnsAtTheRefreshRateOfTheBlockSeconds) {
  // Magnetic ripple 100 alone: the corners (1, +-1) move right by sin(phase) x 0.003
  // (weight 1), phase = seconds x rate x 6.28318; fit = 1 / (1 + 0.003 sin(phase)).
  struct Case {
    const char* what;
    float refreshRate;
    float timeValue, timeScale;
    float fit;
  };
  // At 10.005 s, 60 Hz makes 600.3 turns. The constant 6.28318 falls short of a full turn by about
  // 0.0000053, which adds up to 0.0032 radians and explains 0.997152 where the short time gives
  // 0.997155. The 50 Hz rows sit at the sine's peak, where such a shift hardly shows.
  const Case cases[] = {
      {"SECAM, 0.005 s: a quarter turn at 50 Hz", 3.0f, 5.0f, 999.0f, 0.99700897f},
      {"PAL, 0.005 s", 2.0f, 5.0f, 999.0f, 0.99700897f},
      {"NTSC, 0.005 s: 60 Hz", 1.0f, 5.0f, 999.0f, 0.99715495f},
      {"SECAM, 10.005 s in ticks above 2^32", 3.0f, float(int64_t(2541430080000)), float(int64_t(254016000000)),
       0.99700898f},
      {"NTSC, 10.005 s in ticks above 2^32", 1.0f, float(int64_t(2541430080000)), float(int64_t(254016000000)),
       0.99715206f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KOVAGPUParams b = GeometryBlock();
    b.magRipple = 100.0f;
    b.refreshRate = c.refreshRate;
    b.timeValue = c.timeValue;
    b.timeScale = c.timeScale;
    ComputeFitScaleGPU(b, 960, 540);
    // The tolerance is tight because the whole effect is at most 0.003; the 50 and 60 Hz results
    // differ by only about 0.00015.
    EXPECT_NEAR(b.fitScale, c.fit, 2e-6f);
  }
}

// The Time suite of the test's host.
PrTime g_ticksPerSecond = 0;
// What the suite returns; a nonzero value makes the call a failure.
prSuiteError g_timeAnswer = 0;
// The rate is written even when the call reports failure, so the failing case shows that the
// reader goes by the return value and not by a plausible number in the output.
prSuiteError TestTicksPerSecond(PrTime* out) {
  *out = g_ticksPerSecond;
  return g_timeAnswer;
}
const PrSDKTimeSuite kTestTimeSuite = {TestTicksPerSecond};

TEST(PremiereFrameTime, TicksPerFrameOverTicksPerSecond) {
  test::FakeBroker broker;
  broker.Offer(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion, &kTestTimeSuite);
  // The first value is the clip time in ticks and the last the ticks per frame: 1001 / 30000 s is
  // 33.3667 ms.
  const PrGPUFilterRenderParams ntsc{int64_t(1) << 40, 0, 1.0f, 1.0f, 1001};
  const PrGPUFilterRenderParams noLength{5000, 0, 1.0f, 1.0f, 0};
  struct Case {
    const char* what;
    PrTime rate;
    prSuiteError answer;
    const PrGPUFilterRenderParams* params;
    PrTime ticks, scale;
    float frameMs;
  };
  // The ticks and their rate are given together or not at all: without a usable rate both are 0,
  // even though the render parameters hold a time. Missing ticks per frame cost only the frame
  // length, which falls back to 16.6667 ms.
  const Case cases[] = {
      {"1001 ticks at 30000 a second", 30000, 0, &ntsc, int64_t(1) << 40, 30000, 33.366665f},
      {"no ticks per frame", 30000, 0, &noLength, 5000, 30000, 16.6667f},
      {"no render parameters", 30000, 0, nullptr, 0, 30000, 16.6667f},
      {"a rate below 1", 0, 0, &ntsc, 0, 0, 16.6667f},
      {"the suite fails", 30000, prSuiteError(suiteError_Fail), &ntsc, 0, 0, 16.6667f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_ticksPerSecond = c.rate;
    g_timeAnswer = c.answer;
    const PrFrameTime t = PremiereFrameTime(broker.basic(), c.params);
    EXPECT_EQ(t.ticks, c.ticks);
    EXPECT_EQ(t.ticksPerSecond, c.scale);
    EXPECT_FLOAT_EQ(t.frameMs, c.frameMs);
    // Checked in each case, so a suite acquired and then found failing or without a usable rate
    // must be released as well.
    EXPECT_EQ(broker.Balance(), 0);  // released after use
  }
  // The suite can no longer be acquired, which has to end in the same values as a suite that
  // fails.
  broker.Withhold(kPrSDKTimeSuite, kPrSDKTimeSuiteVersion);
  const PrFrameTime none = PremiereFrameTime(broker.basic(), &ntsc);
  EXPECT_EQ(none.ticks, 0);
  EXPECT_EQ(none.ticksPerSecond, 0);
  EXPECT_FLOAT_EQ(none.frameMs, 16.6667f);
}

std::string DumpName(int n) { return "KOVA_PrGPU_params_" + std::to_string(n) + ".txt"; }

// The return value is the dump's number, counted from 1 by the caller's counter, and 0 once three
// have been taken.
TEST(PremiereParamsDump, TheFirstThreeBlocksOnly) {
  test::TempEnvFolder folder("kova-prgpu-dump-");
  std::atomic<uint32_t> counter{0};
  KOVAGPUParams b = GeometryBlock();
  b.apl = 0.25f;
  b.timeValue = 508032000000.0f;
  b.timeScale = 254016000000.0f;
  b.time = 2.0f;
  b.frameMs = 33.366665f;
  b.tintR = 0.5019608f;
  b.tearStrength = 5.0f;
  for (uint32_t n = 1; n <= 3; ++n) EXPECT_EQ(DumpPremiereParams(counter, b, 960, 540, 4), n);
  // The fourth call must neither claim a number nor leave a file behind.
  EXPECT_EQ(DumpPremiereParams(counter, b, 960, 540, 4), 0u);
  EXPECT_FALSE(std::filesystem::exists(folder.path() / DumpName(4)));
  const std::vector<std::string> lines = folder.Lines(DumpName(3));
  ASSERT_EQ(lines.size(), 15u);
  EXPECT_EQ(lines[0], "KOVA Premiere GPU Params Dump #3");
  // The tick values print as the floats the block holds: 508032000000 shows as 508031991808, since
  // floats of that size are 32768 apart.
  EXPECT_EQ(lines[1], "Frame: 960x540  time=2.000000  timeValue=508031991808.0  timeScale=254015995904.0  frameMs=33.367");
  EXPECT_EQ(lines[7], "fitScale=0.0000  breathingScale=0.0000  apl=0.2500");
  // The preset is the last argument of the call, not a field of the block.
  EXPECT_EQ(lines[8], "preset=4  blackLevel=0.00  halation=0.00  ringing=0.00  interlaceMode=0");
  EXPECT_EQ(lines[9], "tintR=0.502  tintG=0.000  tintB=0.000  ctR=0.000  ctG=0.000  ctB=0.000");
  EXPECT_EQ(lines[12], "glitchIntensity=0.00  signalLoss=0.00  tearStrength=5.00");
  // A file that cannot be opened still counts.
  std::atomic<uint32_t> other{0};
  // Done last because it points TEMP away from the folder whose files were read above. A fresh
  // counter shows that the failed attempt takes number 1, so failures use up the limit too.
  setenv("TEMP", "/nonexistent-kova-folder", 1);
  EXPECT_EQ(DumpPremiereParams(other, b, 960, 540, 1), 1u);
  EXPECT_EQ(other.load(), 1u);
}

}  // namespace
}  // namespace kova
