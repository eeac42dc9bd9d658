// The effect host's smart pre-render against a host written for the test: the
// block's every field by its source, the input margin, the hand-worked field
// formulas, the refresh mode, the source time, the GPU flag, and the layer
// check-outs with their rectangles and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "TestImage.h"
#include "engine/stages/TubeGeometry.h"
#include "gpu/BlockDerivations.h"
#include "gpu/BlockFieldRules.h"
#include "gpu/KOVA_Shared.h"
#include "gpu/ParamReaders.h"
#include "gpu/PreRenderSteps.h"
#include "shell/Handlers.h"
#include "shell/ParamTable.h"

namespace kova {
namespace {

// One layer check-out as the host received it. The request is copied out of the caller's pointer,
// so a test can still inspect its rectangle and flags after the pre-render has returned.
struct LayerCall {
  PF_ParamIndex index;
  A_long checkout_id;
  PF_RenderRequest request;
  A_long time;
};

// A host for one pre-render at a time: parameters by index (their declared
// defaults until changed), refusals by index, the input layer's world, and
// layer check-outs answered by `layer_answer` (by default: success, the
// request within a 1920 x 1080 layer).
class PreRenderHost {
 public:
  // Fills every parameter that has a value from its table row and leaves the other kinds zeroed.
  // Tests then change single inputs, and these stay changed from one Run to the next on the same
  // host.
  PreRenderHost() {
    for (const ParamRow& row : ParamRows()) {
      PF_ParamDef& p = params_[row.index];
      p.param_type = PF_ParamType(row.kind);
      switch (row.kind) {
        case ParamKind::kFloat: p.u.fs_d.value = row.CurrentValue(); break;
        case ParamKind::kPopup: p.u.pd.value = int32_t(row.default_value); break;
        case ParamKind::kCheckbox: p.u.bd.value = int32_t(row.default_value); break;
        case ParamKind::kColor: p.u.cd.value = row.color; break;
        default: break;
      }
    }
    in.inter.checkout_param = &CheckoutParam;
    in.inter.checkin_param = &CheckinParam;
    // The callbacks are plain static functions, so the host's own address travels in effect_ref
    // and Of turns it back into the object. The host must therefore stay where it was built.
    in.effect_ref = reinterpret_cast<PF_ProgPtr>(this);
    // A frame lasts 1001 / 30000 s, so frameMs comes out near 33.37, and the time of 3000 is not a
    // whole number of steps. Tests that depend on the frame number set their own time.
    in.current_time = 3000;
    in.time_step = 1001;
    in.time_scale = 30000;
    in.width = 1920;
    in.height = 1080;
    in.downsample_x = in.downsample_y = PF_RationalScale{1, 1};
    input.output_request.rect = PF_LRect{0, 0, 1920, 1080};
    input.output_request.channel_mask = 0xF;
    cb.checkout_layer = &CheckoutLayer;
    // The answer is the request clipped to the layer, without tidying an empty result: a request
    // from 2000 to 2100 across comes back with left 2000 and right 1920.
    layer_answer = [](const LayerCall& c, PF_CheckoutResult* r) {
      r->max_result_rect = PF_LRect{0, 0, 1920, 1080};
      r->result_rect = PF_LRect{std::max(c.request.rect.left, 0), std::max(c.request.rect.top, 0),
                                std::min(c.request.rect.right, 1920), std::min(c.request.rect.bottom, 1080)};
      return PF_Err_NONE;
    };
  }
  ~PreRenderHost() { FreeBlock(); }
  // A copy would keep effect_ref and the pointers in extra aimed at the first host, and both
  // destructors would release the same block.
  PreRenderHost(const PreRenderHost&) = delete;
  PreRenderHost& operator=(const PreRenderHost&) = delete;

  PF_Err Run() {
    // The block must go before output is reset, because output holds both the pointer and the
    // function that deletes it. A reference taken from block() ends here, so a test that compares
    // two runs copies the block first.
    FreeBlock();
    output = PF_PreRenderOutput{};
    // The call logs start afresh with each run, which lets tests index layer_calls from 0. The
    // check-out and check-in counters are not reset and add up over the host's lifetime.
    layer_calls.clear();
    param_calls.clear();
    return SmartPreRender(&in, nullptr, &extra);
  }
  // Dereferences the block without a check, and a failed pre-render leaves the pointer null. Tests
  // therefore assert that Run succeeded before they read a field.
  const KOVAGPUParams& block() const { return *static_cast<const KOVAGPUParams*>(output.pre_render_data); }
  float Field(const char* name) const { return KOVAGPUParamsValue(block(), size_t(BlockFieldIndex(name))); }

  PF_ParamDef& param(int index) { return params_[index]; }
  void Slider(int index, double v) { params_[index].u.fs_d.value = v; }
  void Popup(int index, int32_t v) { params_[index].u.pd.value = v; }
  void Checkbox(int index, bool on) { params_[index].u.bd.value = on ? 1 : 0; }
  int checkouts() const { return checkouts_; }
  int checkins() const { return checkins_; }

  PF_InData in{};
  PF_PreRenderInput input{};
  PF_PreRenderOutput output{};
  PF_PreRenderCallbacks cb{};
  // Holds the addresses of the three members above. Run assigns a new value to output in place, so
  // these pointers stay good over repeated runs.
  PF_PreRenderExtra extra{&input, &output, &cb};
  std::set<int> refused;                  // parameter check-outs answered 513
  // Not owned: the world must live until the last Run that uses it. Null stands for a check-out
  // that succeeds but brings an empty layer without pixels, which differs from refusing parameter
  // 0.
  PF_EffectWorld* source = nullptr;       // what a check-out of parameter 0 gives
  std::function<PF_Err(const LayerCall&, PF_CheckoutResult*)> layer_answer;
  std::vector<LayerCall> layer_calls;
  std::vector<std::pair<int, A_long>> param_calls;  // index, time

 private:
  static PreRenderHost* Of(PF_ProgPtr ref) { return reinterpret_cast<PreRenderHost*>(ref); }
  static PF_Err CheckoutParam(PF_ProgPtr ref, PF_ParamIndex index, A_long time, A_long, A_u_long, PF_ParamDef* p) {
    PreRenderHost* h = Of(ref);
    // Logged before the refusal test, so param_calls also lists refused check-outs, while
    // checkouts_ counts the successful ones. Equal counters thus mean that a refused check-out
    // must not be checked in.
    h->param_calls.emplace_back(index, time);
    if (index < 0 || index >= kParamCount || h->refused.count(index)) return PF_Err_INVALID_INDEX;
    *p = h->params_[index];
    // The input parameter's layer is not kept in params_. It is put in at each check-out, so a
    // test can change source between runs.
    if (index == kParamInput) p->u.ld = h->source ? *h->source : PF_LayerDef{};
    ++h->checkouts_;
    return PF_Err_NONE;
  }
  static PF_Err CheckinParam(PF_ProgPtr ref, PF_ParamDef*) {
    ++Of(ref)->checkins_;
    return PF_Err_NONE;
  }
  static PF_Err CheckoutLayer(PF_ProgPtr ref, PF_ParamIndex index, A_long id, const PF_RenderRequest* req,
                              A_long time, A_long, A_u_long, PF_CheckoutResult* result) {
    PreRenderHost* h = Of(ref);
    // The call is recorded before it is answered, so failed check-outs appear in layer_calls too,
    // in the order they were made. Tests use this to see retries.
    h->layer_calls.push_back({index, id, *req, time});
    return h->layer_answer(h->layer_calls.back(), result);
  }
  void FreeBlock() {
    // Both the pointer and its delete function are needed. Clearing the pointer afterwards makes a
    // second call harmless, as when the destructor follows a run that gave no block.
    if (output.pre_render_data && output.delete_pre_render_data_func)
      output.delete_pre_render_data_func(output.pre_render_data);
    output.pre_render_data = nullptr;
  }

  PF_ParamDef params_[kParamCount]{};
  int checkouts_ = 0;
  int checkins_ = 0;
};

// ---- the block's every field ---------------------------------------------------

struct FieldSource {
  std::string field, source;
};
// Reads the expected source of each block field, one tab-separated row per field, skipping blank
// lines and # comments. Row order matters, since row i is compared with field i of the block. A
// file that cannot be opened gives an empty list, which the callers' size assertion catches.
std::vector<FieldSource> ReviewedSources() {
  std::ifstream in(std::string(KOVA_TEST_DATA_DIR) + "/block_field_sources.tsv");
  std::vector<FieldSource> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto tab = line.find('\t');
    rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
  }
  return rows;
}

// "p14" -> 14, rule kCopy; "p36/100" kPercent; "1+p23/100" kOnePlusPercent;
// "p106-1" kItemMinusOne; "derived"; "zero"; else a constant.
struct ParsedSource {
  BlockFieldRule rule;
  // Stays -1 for derived, zero and constant sources. The rule table is compared with this value
  // too, so its rows without a parameter must also hold -1.
  int param = -1;
  float constant = 0.0f;
};
// The order of the tests matters. The words are taken first because std::stof would throw on them,
// and "1+p" comes before the constants because std::stof would read "1+p23/100" as plain 1.
// std::stoi stops at the first character that is not a digit, so "36/100" yields parameter 36.
ParsedSource Parse(const std::string& s) {
  if (s == "derived") return {BlockFieldRule::kDerived};
  if (s == "zero") return {BlockFieldRule::kZero};
  if (s.rfind("1+p", 0) == 0) return {BlockFieldRule::kOnePlusPercent, std::stoi(s.substr(3))};
  if (s[0] == 'p') {
    const int n = std::stoi(s.substr(1));
    if (s.find("/100") != std::string::npos) return {BlockFieldRule::kPercent, n};
    if (s.find("-1") != std::string::npos) return {BlockFieldRule::kItemMinusOne, n};
    return {BlockFieldRule::kCopy, n};
  }
  return {BlockFieldRule::kConstant, -1, std::stof(s)};
}

// The distinct value of parameter i: a slider i + 0.25, a popup item 1000 + i, a
// checkbox on (the value i), the colour (255, 24, 48, 96).
void GiveDistinctValues(PreRenderHost& host) {
  // Gives each slider and popup a value of its own, so a field wired to the wrong one shows a
  // number that names the culprit: 37.25 is slider 37 and 1106 is popup 106. A checkbox holds its
  // index instead of 1, so a field that passed the raw value through would differ from the 1 that
  // DistinctValue expects.
  for (const ParamRow& row : ParamRows()) {
    PF_ParamDef& p = host.param(row.index);
    switch (row.kind) {
      case ParamKind::kFloat: p.u.fs_d.value = int(row.index) + 0.25; break;
      case ParamKind::kPopup: p.u.pd.value = 1000 + row.index; break;
      case ParamKind::kCheckbox: p.u.bd.value = row.index; break;
      case ParamKind::kColor: p.u.cd.value = PF_Pixel{255, 24, 48, 96}; break;
      default: break;
    }
  }
}

// What a field copied from this parameter should hold. The quarter is exact in a float, so the
// copies can be compared for equality. Checkboxes fall to the default branch and give 1.
float DistinctValue(int index) {
  switch (ParamRowAt(index).kind) {
    case ParamKind::kFloat: return float(index + 0.25);
    case ParamKind::kPopup: return float(1000 + index);
    default: return 1.0f;
  }
}

TEST(SmartPreRenderBlock, TheRuleTableNamesTheReviewedSourceOfEveryField) {
  const std::vector<FieldSource> reviewed = ReviewedSources();
  ASSERT_EQ(reviewed.size(), size_t(KOVA_GPU_PARAMS_FIELD_COUNT));
  // Checks the table itself, without running a pre-render: name, rule and parameter of each row,
  // and the value where the rule is a constant. The wiring test below then checks that the rules
  // are carried out.
  for (size_t i = 0; i < reviewed.size(); ++i) {
    const BlockFieldRow& row = BlockFieldRows()[i];
    const ParsedSource want = Parse(reviewed[i].source);
    EXPECT_EQ(reviewed[i].field, row.field) << i;
    EXPECT_EQ(int(row.rule), int(want.rule)) << row.field;
    EXPECT_EQ(row.param, want.param) << row.field;
    if (want.rule == BlockFieldRule::kConstant) {
      EXPECT_EQ(row.value, want.constant) << row.field;
    }
  }
}

TEST(SmartPreRenderBlock, WiringEveryFieldFromDistinctParameterValues) {
  PreRenderHost host;
  GiveDistinctValues(host);
  // The size and the downsampling differ from the host's usual 1920 x 1080 at full scale, so the
  // ss fields expected below (0.5, 1280, 720) cannot match by chance.
  host.in.width = 1280;
  host.in.height = 720;
  host.in.downsample_x = PF_RationalScale{1, 2};
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  const KOVAGPUParams& b = host.block();

  // The derived fields, worked out by hand from the distinct values.
  // Auto Mask Pitch is on but the source has no pixels: p18 and p19 stay.
  // Fast Mode (p116) is on: quality min(1, 1110), sigma x 0.7.
  const double sigma = (37.25 / 100 * 0.6 + 1) * 0.55 * (82.25 / 100 * 0.15 + 1) * (57.25 / 100 * 0.7 + 1) * 40.25;
  // The geometry as the pre-render should have gathered it, filled by hand from the distinct
  // values so that the expected fit does not depend on the block. Each number names its parameter:
  // 70.25 is slider 70 and 1069 is popup 69.
  KOVARenderContext fit{};
  fit.curvature = 14.25f;
  fit.gainMul = 1.0f + 23.25f / 100.0f;
  fit.bloom = 37.25f;
  fit.beamGain = 40.25f;
  fit.scanOpacity = 36.25f;
  fit.scanOpacityN = 36.25f / 100.0f;
  fit.breathingStr = 182.25f;
  fit.apl = 0.25;
  fit.breathingScale = 1.0;
  fit.tubeShape = 1069;
  fit.barrelPin = 70.25f;
  fit.keystoneH = 71.25f;
  fit.keystoneV = 72.25f;
  fit.rotation = 73.25f;
  fit.glassTilt = 52.25f;
  fit.hLinearity = 67.25f;
  fit.vLinearity = 68.25f;
  fit.overscan = 100.25f;
  fit.edgeMode = 3;
  fit.fitScale = 1.0;
  // Plans again on a copy of the finished block. The glitch fields agree only if the pre-render
  // planned from the same final inputs and if planning a second time changes nothing.
  KOVAGPUParams planned = b;
  PlanGlitchEvent(&planned);  // from the block's own time, intensity, posterize and refresh
  KOVAGPUParams derived = b;
  DeriveTubeParamsGPU(&derived);  // from the block's own look
  const std::map<std::string, double> hand = {
      {"sigma", sigma * 0.7},
      {"refreshRate", 3},  // item 1074 held to 3
      {"convStrength", 91.25},
      {"time", 3000.0 / 30001.0},
      {"timeValue", 3000},
      {"timeScale", 30000},
      {"quality", 1},
      {"edgeMode", 3},
      {"fitScale", SanitizeFitScale(ComputeFitScale(fit))},
      {"frameMs", 1000.0 * 1001.0 / 30000.0},
      {"shutterSpeedMs", 0.125},  // item 1124 held to 11
      {"tintR", 24.0 / 255},
      {"tintG", 48.0 / 255},
      {"tintB", 96.0 / 255},
      {"rfEnabled", 1},
      {"hasRefLayer", 1},
      {"downsampleScale", 1111},  // Dynamic Resolution Scaling at 113.25 % gives 1
      {"ctR", 0.9},
      {"ctB", 1.12},
      {"ssRenderScale", 0.5},
      {"ssOutputWidth", 1280},
      {"ssOutputHeight", 720},
  };

  const std::vector<FieldSource> reviewed = ReviewedSources();
  ASSERT_EQ(reviewed.size(), size_t(KOVA_GPU_PARAMS_FIELD_COUNT));
  for (size_t i = 0; i < reviewed.size(); ++i) {
    const std::string& name = reviewed[i].field;
    const float got = KOVAGPUParamsValue(b, i);
    const ParsedSource s = Parse(reviewed[i].source);
    switch (s.rule) {
      case BlockFieldRule::kCopy: EXPECT_EQ(got, DistinctValue(s.param)) << name; break;
      // The expected value repeats the arithmetic in float, because the comparison is exact:
      // dividing in double and rounding afterwards could differ in the last bit.
      case BlockFieldRule::kPercent: EXPECT_EQ(got, float(s.param + 0.25) / 100.0f) << name; break;
      case BlockFieldRule::kOnePlusPercent: EXPECT_EQ(got, 1.0f + float(s.param + 0.25) / 100.0f) << name; break;
      case BlockFieldRule::kItemMinusOne: EXPECT_EQ(got, float(1000 + s.param - 1)) << name; break;
      case BlockFieldRule::kConstant: EXPECT_EQ(got, s.constant) << name; break;
      case BlockFieldRule::kZero: EXPECT_EQ(got, 0.0f) << name; break;
      case BlockFieldRule::kDerived:
        // The glitch fields are sorted out by their prefix before the hand-worked map is searched,
        // so an entry in the map whose name starts with "glitch" would not be used.
        if (name.rfind("glitch", 0) == 0) {
          EXPECT_EQ(got, KOVAGPUParamsValue(planned, i)) << name;
        } else if (auto it = hand.find(name); it != hand.end()) {
          // The tolerance is relative, two millionths of the expected value, because the hand
          // values are doubles and the block holds floats. An expected value of 0 would leave no
          // tolerance at all.
          EXPECT_NEAR(got, it->second, std::fabs(it->second) * 2e-6) << name;
        } else {
          EXPECT_EQ(got, KOVAGPUParamsValue(derived, i)) << name;  // the tube derivation's eight
        }
        break;
    }
  }
  EXPECT_EQ(host.checkouts(), host.checkins());
}

// ---- the input margin ------------------------------------------------------------

void FlatGeometry(PreRenderHost& host) {
  // Zeroes the ten sliders that shape or scale the picture, so that a test sees the fixed part of
  // the margin, or the effect of the one slider it sets afterwards.
  for (int i : {kParamCRTCurvature, kParamBarrelPincushion, kParamKeystoneHorizontal, kParamKeystoneVertical,
                kParamScreenRotation, kParamGlassTilt, kParamHorizontalLinearity, kParamVerticalLinearity,
                kParamOverscan, kParamLuminanceBreathing})
    host.Slider(i, 0.0);
}

TEST(SmartPreRenderMargin, FlatStrongAndUnmappableGeometries) {
  PreRenderHost host;
  FlatGeometry(host);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  ASSERT_FALSE(host.layer_calls.empty());
  // The first layer call is the source. Its request is the output rectangle grown by the pad on
  // all four sides, and with flat geometry the pad is the bare 64 pixels.
  const PF_RenderRequest& flat = host.layer_calls[0].request;
  EXPECT_EQ(flat.rect.left, -64);
  EXPECT_EQ(flat.rect.top, -64);
  EXPECT_EQ(flat.rect.right, 1920 + 64);
  EXPECT_EQ(flat.rect.bottom, 1080 + 64);
  EXPECT_EQ(flat.preserve_rgb_of_zero_alpha, 1);
  EXPECT_EQ(flat.channel_mask, 0xF);

  // Strong sliders: the auto-fit pulls the picture back in, and the pad stays
  // within 64..1024.
  host.Slider(kParamCRTCurvature, 100);
  host.Slider(kParamKeystoneHorizontal, 100);
  host.Slider(kParamKeystoneVertical, 100);
  host.Slider(kParamScreenRotation, 45);
  host.Slider(kParamHorizontalLinearity, 100);
  host.Slider(kParamOverscan, -50);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  // The output rectangle starts at 0, so the negated left edge is the pad itself. The test gives
  // bounds instead of a number because the auto-fit decides where in the range it lands.
  const int32_t strong = -host.layer_calls[0].request.rect.left;
  EXPECT_GE(strong, 64);
  EXPECT_LE(strong, 1024);

  // Without the fit: an overscan of -10 % maps the edge to 1 / 0.9, 0.1111 beyond:
  // ceil(0.1111 x 0.5 x 1920) = 107, + 64. At -50 % the edge lies at 2: 960 + 64, capped.
  KOVARenderContext unfitted{};
  unfitted.fitScale = 1.0;
  unfitted.breathingScale = 1.0;
  unfitted.overscan = -10;
  EXPECT_EQ(InputPadOfGeometry(unfitted, 1920, 1080), 171);
  unfitted.overscan = -50;
  EXPECT_EQ(InputPadOfGeometry(unfitted, 1920, 1080), 1024);

  // A NaN curvature maps every point to NaN: the whole cap, nothing undefined.
  FlatGeometry(host);
  // FlatGeometry has just cleared all six strong sliders, so the cap of 1024 comes from the NaN
  // alone. Since NaN fails every ordinary comparison, a plain maximum could skip it and leave the
  // pad at 64.
  host.Slider(kParamCRTCurvature, std::numeric_limits<double>::quiet_NaN());
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.layer_calls[0].request.rect.left, -1024);
  EXPECT_EQ(host.layer_calls[0].request.rect.bottom, 1080 + 1024);

  KOVARenderContext infinite{};
  infinite.fitScale = 1.0;
  infinite.keystoneV = std::numeric_limits<double>::infinity();  // 0 x infinity on the centre line
  EXPECT_EQ(InputPadOfGeometry(infinite, 1920, 1080), 1024);
}

// ---- fields worked by hand -----------------------------------------------------------

TEST(SmartPreRenderFields, SigmaAndQualityWithAndWithoutFastMode) {
  struct Case {
    double bloom, motionBlur, phosphor, beamGain;
    int quality;
    bool fast;
    float sigma, wantQuality;
  };
  const Case cases[] = {
      {10, 0, 0, 0.8, 3, false, 0.4664f, 3},          // 1.06 x 0.55 x 0.8
      {10, 0, 0, 0.8, 3, true, 0.32648f, 1},          // x 0.7, quality at most 1
      {50, 40, 20, 2, 2, false, 1.728012f, 2},        // 1.3 x 0.55 x 1.06 x 1.14 x 2
      {50, 40, 20, 2, 1, true, 1.2096084f, 1},
      {0, 0, 0, 0, 2, false, 0.01f, 2},               // the floor
      {0, 0, 0, 0, 2, true, 0.007f, 1},               // the floor, then x 0.7
  };
  PreRenderHost host;
  // One host serves all cases, so each case sets all six inputs and nothing carries over from the
  // one before. The last row shows the order of steps: the floor of 0.01 applies before Fast
  // Mode's 0.7, so sigma may end at 0.007.
  for (const Case& c : cases) {
    host.Slider(kParamBloom, c.bloom);
    host.Slider(kParamMotionBlur, c.motionBlur);
    host.Slider(kParamPhosphorPersistence, c.phosphor);
    host.Slider(kParamBeamSpreadGain, c.beamGain);
    host.Popup(kParamQualityPreset, c.quality);
    host.Checkbox(kParamFastMode, c.fast);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    EXPECT_NEAR(host.block().sigma, c.sigma, 1e-6) << c.bloom << " " << c.fast;
    EXPECT_EQ(host.block().quality, c.wantQuality);
  }
}

TEST(SmartPreRenderFields, ShutterColourTemperatureResolutionAndTint) {
  PreRenderHost host;
  // Items outside 1 to 11 are held to the nearest end: -3 reads as item 1 and 40 as item 11. The
  // milliseconds are rounded to four places, hence the tolerance of 1e-4.
  const std::pair<int, float> shutter[] = {{-3, 16.6667f}, {1, 16.6667f}, {2, 11.1111f}, {5, 4.0f},
                                           {8, 1.0f},      {11, 0.125f},  {40, 0.125f}};
  for (auto [item, ms] : shutter) {
    host.Popup(kParamShutterSpeed, item);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    EXPECT_NEAR(host.block().shutterSpeedMs, ms, 1e-4) << item;
  }

  // Item 0 is not raised to 1 as a held popup would be; it gives the same colours as item 3. Green
  // is 1 for all of these items.
  const struct { int item; float r, b; } temperature[] = {{1, 1.06f, 0.93f}, {2, 1, 1}, {3, 0.9f, 1.12f}, {0, 0.9f, 1.12f}};
  for (const auto& t : temperature) {
    host.Popup(kParamColorTemperature, t.item);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    EXPECT_EQ(host.block().ctR, t.r) << t.item;
    EXPECT_EQ(host.block().ctG, 1.0f);
    EXPECT_EQ(host.block().ctB, t.b) << t.item;
  }

  // Internal Resolution, raised by Dynamic Resolution Scaling to floor(max(1, 100 / s) + 0.5).
  const struct { int resolution; bool drs; double scale; float want; } resolution[] = {
      {1, true, 40, 3},    // floor(2.5 + 0.5)
      {1, true, 30, 3},    // floor(3.33 + 0.5)
      {1, true, 20, 5},
      {4, true, 40, 4},    // the larger
      {1, true, 0.5, 1},   // below 1 reads as 100
      {2, false, 20, 2},
      {0, false, 100, 1},  // at most 1 gives 1
  };
  // The resolution popup acts as a lower bound: with scaling on at 40 %, item 1 rises to 3 but
  // item 4 stays at 4. With scaling off the percentage is ignored, so item 2 at 20 % remains 2.
  for (const auto& r : resolution) {
    host.Popup(kParamInternalResolution, r.resolution);
    host.Checkbox(kParamDynamicResolutionScaling, r.drs);
    host.Slider(kParamDRSScale, r.scale);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    EXPECT_EQ(host.block().downsampleScale, r.want) << r.resolution << " " << r.scale;
  }

  // PF_Pixel lists alpha first, so red is 51 and green 102: 51 / 255 = 0.2 and 102 / 255 = 0.4.
  // The refusal further down must give white, not black.
  host.param(kParamColor).u.cd.value = PF_Pixel{255, 51, 102, 255};
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().tintR, 0.2f);
  EXPECT_EQ(host.block().tintG, 0.4f);
  EXPECT_EQ(host.block().tintB, 1.0f);
  host.refused = {kParamColor};
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().tintR, 1.0f);
  EXPECT_EQ(host.block().tintG, 1.0f);
  EXPECT_EQ(host.block().tintB, 1.0f);
}

TEST(SmartPreRenderFields, ReadersGiveTheirDefaultsOnFailure) {
  PreRenderHost host;
  host.Slider(kParamMaskScale, 42.5);
  // The refused parameters take the fallback path. The defaults passed in below, 7.0 and 5, differ
  // from the 0 and 1 that the readers without a default give, so the result tells which one was
  // used.
  host.refused = {kParamMaskSoftness, kParamMaskShape, kParamBackgroundMode, kParamConvergence};
  host.Checkbox(kParamConvergence, true);
  EXPECT_EQ(ReadParamFloat(&host.in, kParamMaskScale), 42.5f);
  EXPECT_EQ(ReadParamDouble(&host.in, kParamMaskScale, 7.0), 42.5);
  EXPECT_EQ(ReadParamFloat(&host.in, kParamMaskSoftness), 0.0f);
  EXPECT_EQ(ReadParamDouble(&host.in, kParamMaskSoftness, 7.0), 7.0);
  EXPECT_EQ(ReadParamInt(&host.in, kParamMaskShape), 1);
  EXPECT_EQ(ReadParamIntDefault(&host.in, kParamMaskShape, 5), 5);
  EXPECT_FALSE(ReadParamBool(&host.in, kParamConvergence));
  EXPECT_EQ(host.checkouts(), host.checkins());

  // In the block: a refused checkbox reads off, Background Mode its default 2.
  host.Slider(kParamConvergenceStrength, 3.5);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  // The strength slider is at 3.5 and can be read, so the 0 shows that the refused Convergence
  // checkbox switched the field off.
  EXPECT_EQ(host.block().convStrength, 0.0f);
  EXPECT_EQ(host.block().edgeMode, 2.0f);
  EXPECT_EQ(host.block().screenMaskShape, 1.0f);
  EXPECT_EQ(host.block().screenMaskSoftness, 0.0f);
  EXPECT_EQ(host.checkouts(), host.checkins());
}

TEST(SmartPreRenderFields, StoredPresetValuesReplaceTheirFieldsBeforeTheTubeDerivation) {
  PreRenderHost host;
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  // A copy, because the next Run deletes the block that block() refers to. It is the baseline for
  // the presets that change nothing.
  const KOVAGPUParams custom = host.block();
  // Defaults: halation 0, glow 5, beam gain 0.8 (g = 0): 62 - 0.1 x 5.
  EXPECT_NEAR(custom.halationThreshold, 61.5f, 1e-5);

  const struct { int preset; const char* field; float value; } rows[] = {
      {2, "maskType", 1}, {2, "scanOpacity", 0.85f}, {2, "scanOpacityN", 0.85f}, {2, "interlaceMode", 2},
      {3, "sharpness", 20}, {3, "maskSharpness", 0.25f}, {3, "interlaceMode", 1},
      {4, "gainMul", 1.2f}, {4, "scanThickness", 1.4f}, {4, "burnIn", 18},
      {5, "maskPitch", 2.5f}, {5, "noise", 1}, {5, "cornerBlur", 5},
      {6, "vignette", 40}, {6, "colorBleed", 20}, {6, "curvature", 35},
      {7, "signalLoss", 40}, {7, "tearStrength", 15},
      {8, "connType", 1}, {8, "noise", 50},
      {9, "jitter", 2}, {9, "jitterFreq", 0.5f},
      {10, "tearDensity", 2}, {10, "noise", 12},
      {11, "humStrength", 20},
      {13, "tintB", 0.2f},
      {14, "phosphor", 80}, {14, "phosphorDecayR", 200}, {14, "phosphorDecayG", 200}, {14, "phosphorDecayB", 200},
      {15, "signalLoss", 100}, {15, "blackLevel", 8},
  };
  // Each row runs its own pre-render from the unchanged sliders, so the presets do not build on
  // each other. A stored value replaces the slider's value in the block and does not alter the
  // parameter.
  for (const auto& r : rows) {
    host.Popup(kParamPreset, r.preset);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    EXPECT_EQ(host.Field(r.field), r.value) << r.preset << " " << r.field;
  }

  // Preset 2 sets halation 18 and glow 10 before the derivation: 62 - 3.6 - 1.
  host.Popup(kParamPreset, 2);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  // The weights are 0.2 for halation and 0.1 for glow: 62 - 0.2 x 18 - 0.1 x 10 = 57.4. If the
  // derivation ran before the preset was applied, the field would still hold the 61.5 of the
  // defaults.
  EXPECT_NEAR(host.block().halationThreshold, 57.4f, 1e-5);

  // 12 replaces nothing here, and neither do Custom, 0 or values past the list.
  for (int preset : {1, 12, 16, 40, 0}) {
    host.Popup(kParamPreset, preset);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    // Comparing the bytes covers every field, not just those in the rows above. It also means the
    // preset number itself must leave no trace in the block.
    EXPECT_EQ(std::memcmp(&host.block(), &custom, sizeof custom), 0) << preset;
  }
}

// ---- the refresh mode ------------------------------------------------------------------

// Rows alternating magenta and green: chroma of opposite sign line by line.
template <typename T>
void FillAlternatingChroma(kova_test::TestImage& image, T full) {
  for (int y = 0; y < image.world.height; ++y)
    for (int x = 0; x < image.world.width; ++x)
      image.SetPixel<T>(x, y, full, y % 2 ? T(0) : full, y % 2 ? full : T(0), y % 2 ? T(0) : full);
}

TEST(SmartPreRenderRefresh, AutoIsResolvedFromTheSourceAndTheGlitchPlanSeesIt) {
  PreRenderHost host;
  host.Popup(kParamRefreshRate, 1);  // Auto
  // Auto Mask Pitch looks at parameter 0 as well. With it off, the check-out found in param_calls
  // below can be put down to the refresh analysis.
  host.Checkbox(kParamAutoMaskPitch, false);

  host.refused = {kParamInput};
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().refreshRate, 1.0f) << "a failed check-out";
  host.refused.clear();
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().refreshRate, 1.0f) << "a check-out without pixels";

  kova_test::TestImage eight(64, 64, 64 * 4);
  FillAlternatingChroma<uint8_t>(eight, 255);
  host.source = &eight.world;
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().refreshRate, 2.0f) << "8 bits";
  // The check-out for the analysis is parameter 0 at the current time.
  EXPECT_NE(std::find(host.param_calls.begin(), host.param_calls.end(), std::pair<int, A_long>(0, 3000)),
            host.param_calls.end());

  // A float world (no deep flag) read at its own depth. Read as 8 bits, the
  // bytes of 2.0f (0, 0, 0, 0x40) would give chroma of one sign only: NTSC.
  kova_test::TestImage floats(64, 64, 64 * 16);
  FillAlternatingChroma<float>(floats, 2.0f);
  host.source = &floats.world;
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().refreshRate, 2.0f) << "float";

  // Fixed items map to the mode one below them, and items above 4 are held to mode 3. The 0 is a
  // marker for the item that falls back to Auto, handled apart in the loop.
  const std::pair<int, float> fixed[] = {{2, 1}, {3, 2}, {4, 3}, {9, 3}, {-5, 0}};
  for (auto [item, mode] : fixed) {
    // Without a source, Auto resolves to 1. The float image left from above would turn the item of
    // -5 into 2.
    host.source = nullptr;
    host.Popup(kParamRefreshRate, item);
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    if (mode == 0) {
      EXPECT_EQ(host.block().refreshRate, 1.0f) << "item " << item << " holds to Auto, resolved to 1";
    } else {
      EXPECT_EQ(host.block().refreshRate, mode) << item;
    }
  }

  // One second in (30 / (29 + 1)): the glitch frame index counts 60 frames a
  // second for NTSC and 50 once Auto resolved the source to PAL.
  host.in.current_time = 30;
  host.in.time_scale = 29;
  host.in.time_step = 1;
  host.Slider(kParamGlitchIntensity, 50);
  host.Slider(kParamTemporalPosterize, 0);
  host.Popup(kParamRefreshRate, 1);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().glitchFrameIdx, 60.0f);
  // The source is the one thing that differs from the run before, so the drop from 60 to 50 shows
  // that the glitch plan uses the resolved mode and must come after the analysis.
  host.source = &eight.world;
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.block().glitchFrameIdx, 50.0f);
}

// ---- the source time --------------------------------------------------------------------

TEST(SmartPreRenderSourceTime, JitterMovesOnlyTheSourceCheckout) {
  // (h - 0.5) x 2 x jitter x step with h the hash of frame x 73856093 XOR 0xEBB7C1B6.
  EXPECT_EQ(JitteredSourceTime(5005, 1001, 2.5f), 2859);  // frame 5: h = 0.0711073
  // The offset is cut towards zero before it is added. Frame 6 gives 0.4107511 x 5 x 1001 =
  // 2055.8, so 2055 is added. Frame 5 gives -2146.6, so 2146 is taken off and 5005 becomes 2859.
  EXPECT_EQ(JitteredSourceTime(6006, 1001, 2.5f), 8061);  // frame 6: h = 0.9107511
  EXPECT_EQ(JitteredSourceTime(500, -10, 3.0f), 472);     // a step below 1 hashes frame 0: h = 0.9731348
  EXPECT_EQ(JitteredSourceTime(500, 0, 3.0f), 500);
  // By the formula this jitter would move the time by -8. The time stays put, so an amount this
  // small counts as no jitter, and so does NaN.
  EXPECT_EQ(JitteredSourceTime(5005, 1001, 0.01f), 5005);
  EXPECT_EQ(JitteredSourceTime(5005, 1001, std::numeric_limits<float>::quiet_NaN()), 5005);

  PreRenderHost host;
  host.in.current_time = 5005;
  host.Slider(kParamGlitchTimeJitter, 2.5);
  // A fixed refresh rate keeps the Auto analysis from looking at the source. The check-out of
  // parameter 0 sought below at time 2859 is then the one made for the mask pitch.
  host.Popup(kParamRefreshRate, 2);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  ASSERT_EQ(host.layer_calls.size(), 2u);
  EXPECT_EQ(host.layer_calls[0].index, kParamInput);
  EXPECT_EQ(host.layer_calls[0].checkout_id, 0);
  EXPECT_EQ(host.layer_calls[0].time, 2859);
  EXPECT_EQ(host.block().timeValue, 5005.0f);  // the block keeps the current time
  // Auto Mask Pitch looks at the source at the jittered time.
  EXPECT_NE(std::find(host.param_calls.begin(), host.param_calls.end(), std::pair<int, A_long>(0, 2859)),
            host.param_calls.end());

  // Refused at the jittered time: once more at the current time.
  host.layer_answer = [](const LayerCall& c, PF_CheckoutResult* r) {
    if (c.index == kParamInput && c.time != 5005) return PF_Err(PF_Err_INVALID_INDEX);
    r->max_result_rect = PF_LRect{0, 0, 1920, 1080};
    return PF_Err(PF_Err_NONE);
  };
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  ASSERT_EQ(host.layer_calls.size(), 3u);
  EXPECT_EQ(host.layer_calls[1].index, kParamInput);
  EXPECT_EQ(host.layer_calls[1].time, 5005);
  // The retry changes the time and keeps the padded rectangle. The first refusal is not reported
  // either, since the run as a whole succeeds.
  EXPECT_EQ(host.layer_calls[1].request.rect.left, host.layer_calls[0].request.rect.left);
  EXPECT_EQ(host.layer_calls[2].index, kParamReflectionMap);
}

TEST(SmartPreRenderSourceTime, TimeFieldsAndFrameLength) {
  PreRenderHost host;
  // A time scale of 0 is a case of its own: the time is 0, although 30 / (0 + 1) would give 30,
  // and the frame length falls back to 16.6667 ms. A negative step is kept, so 1000 x -2 / 25
  // gives -80.
  const struct { A_long value, step; A_u_long scale; float time, frameMs; } cases[] = {
      {3000, 1001, 30000, 3000.0f / 30001.0f, 1000.0f * 1001.0f / 30000.0f},
      {30, 1, 0, 0.0f, 16.6667f},
      {50, -2, 25, 50.0f / 26.0f, -80.0f},
  };
  for (const auto& c : cases) {
    host.in.current_time = c.value;
    host.in.time_step = c.step;
    host.in.time_scale = c.scale;
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    EXPECT_EQ(host.block().timeValue, float(c.value));
    EXPECT_EQ(host.block().timeScale, float(c.scale));
    EXPECT_FLOAT_EQ(host.block().time, c.time);
    EXPECT_FLOAT_EQ(host.block().frameMs, c.frameMs);
  }
}

// ---- the GPU flag --------------------------------------------------------------------------

TEST(SmartPreRenderFlags, GPURenderingPossible) {
  PreRenderHost host;
  host.Checkbox(kParamGPURendering, false);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.output.flags & PF_RenderOutputFlag_GPU_RENDER_POSSIBLE, PF_RenderOutputFlag_GPU_RENDER_POSSIBLE);

  // Up to here the application id was 0 and the flag was set although the checkbox was off. Under
  // Premiere the checkbox decides.
  host.in.appl_id = A_long(kApplIdPremiere);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_EQ(host.output.flags & PF_RenderOutputFlag_GPU_RENDER_POSSIBLE, 0);
  host.Checkbox(kParamGPURendering, true);
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_NE(host.output.flags & PF_RenderOutputFlag_GPU_RENDER_POSSIBLE, 0);
  host.Checkbox(kParamGPURendering, false);
  // The box is unticked but cannot be read, so the flag can only come from the fallback, which
  // counts an unreadable checkbox as on.
  host.refused = {kParamGPURendering};
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  EXPECT_NE(host.output.flags & PF_RenderOutputFlag_GPU_RENDER_POSSIBLE, 0);
}

// ---- rectangles and failures ------------------------------------------------------------------

TEST(SmartPreRenderCheckouts, ResultRectanglesAndTheReflectionLayer) {
  PreRenderHost host;
  const struct { PF_LRect request, result; } cases[] = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
      {{1800, 1000, 2000, 1200}, {1800, 1000, 1920, 1080}},  // partly outside
      {{-50, -20, 100, 40}, {0, 0, 100, 40}},
      {{2000, 1200, 2100, 1300}, {2000, 1200, 2000, 1200}},  // disjoint: empty, right at left
  };
  for (const auto& c : cases) {
    host.input.output_request.rect = c.request;
    ASSERT_EQ(host.Run(), PF_Err_NONE);
    // The output's result is the requested rectangle cut to the layer, without the margin added
    // for the source. For the disjoint case the cut gives right 1920 against left 2000, and right
    // is raised to 2000 so that the width is 0 and not negative.
    const PF_LRect& r = host.output.result_rect;
    EXPECT_EQ(std::vector<A_long>({r.left, r.top, r.right, r.bottom}),
              std::vector<A_long>({c.result.left, c.result.top, c.result.right, c.result.bottom}));
    const PF_LRect& m = host.output.max_result_rect;
    EXPECT_EQ(std::vector<A_long>({m.left, m.top, m.right, m.bottom}), std::vector<A_long>({0, 0, 1920, 1080}));
  }

  ASSERT_EQ(host.layer_calls.size(), 2u);
  const LayerCall& reflection = host.layer_calls[1];
  EXPECT_EQ(reflection.index, kParamReflectionMap);
  EXPECT_EQ(reflection.checkout_id, 50);
  EXPECT_EQ(reflection.time, host.in.current_time);
  // The reflection map is asked for with a fixed, very large rectangle, whatever part of the
  // output is wanted. The last request here started at 2000, and the left edge is still -100000.
  EXPECT_EQ(reflection.request.rect.left, -100000);
  EXPECT_EQ(reflection.request.rect.bottom, 100000);
  EXPECT_EQ(reflection.request.preserve_rgb_of_zero_alpha, 1);
  EXPECT_EQ(host.block().hasRefLayer, 1.0f);

  host.layer_answer = [](const LayerCall& c, PF_CheckoutResult* r) {
    r->max_result_rect = PF_LRect{0, 0, 1920, 1080};
    return c.checkout_id == 50 ? PF_Err(PF_Err_INVALID_INDEX) : PF_Err(PF_Err_NONE);
  };
  ASSERT_EQ(host.Run(), PF_Err_NONE);
  // Losing the reflection layer is not an error: the run still succeeds and the block merely
  // records that there is none.
  EXPECT_EQ(host.block().hasRefLayer, 0.0f);
}

TEST(SmartPreRenderCheckouts, AFailedSourceCheckoutLeavesNoBlock) {
  PreRenderHost host;
  host.Slider(kParamGlitchTimeJitter, 3.0);
  host.layer_answer = [](const LayerCall& c, PF_CheckoutResult*) {
    return c.index == kParamInput ? PF_Err(PF_Err_OUT_OF_MEMORY) : PF_Err(PF_Err_NONE);
  };
  EXPECT_EQ(host.Run(), PF_Err_OUT_OF_MEMORY);
  EXPECT_EQ(host.output.pre_render_data, nullptr);
  EXPECT_EQ(host.output.delete_pre_render_data_func, nullptr);
  // The reflection layer is still requested after both source attempts have failed, yet the error
  // returned is the source's. The check-outs made on the way must still be balanced by check-ins.
  ASSERT_EQ(host.layer_calls.size(), 3u);  // jittered, current, reflection
  EXPECT_EQ(host.checkouts(), host.checkins());

  // Missing callbacks or missing input data must be reported as an error before anything is
  // dereferenced. The host's output is still empty from the failed run, so its destructor has
  // nothing to free.
  PF_PreRenderExtra missing{&host.input, &host.output, nullptr};
  EXPECT_EQ(SmartPreRender(&host.in, nullptr, &missing), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(SmartPreRender(nullptr, nullptr, &host.extra), PF_Err_INTERNAL_STRUCT_DAMAGED);
}

}  // namespace
}  // namespace kova
