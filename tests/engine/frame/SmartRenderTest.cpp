// The CPU entry points' contracts with their host records: the argument checks
// of RenderInternal and what SmartRender hands it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "FakeBroker.h"
#include "TestImage.h"
#include "engine/frame/KOVARenderContext.h"
#include "engine/frame/RenderInternal.h"
#include "platform/ae/EffectSuites.h"
#include "shell/Handlers.h"
#include "shell/ParamDeclare.h"
#include "shell/ParamTable.h"

namespace {

using kova_test::TestImage;

// A host with the smart-render callbacks and 8-bit and 16-bit iterate suites
// that keep the context they were handed (passes counts the 8-bit passes,
// passes16 the 16-bit ones).
struct SmartHost {
  // The host callbacks below are static functions whose arguments carry no pointer back to the
  // fixture, so they find it through this one. The constructor sets it and the destructor clears
  // it, so only one SmartHost may be alive at a time.
  static inline SmartHost* current = nullptr;
  TestImage input{4, 4, 16, 0x40}, output{4, 4, 16};
  // Copied by value in the iterate callbacks, so a test can still read the context after the
  // render call has returned.
  kova::KOVARenderContext seen{};
  int passes = 0, passes16 = 0, layerCheckouts = 0, layerCheckins = 0;
  PF_Iterate8Suite2 iterate{&Iterate};
  PF_Iterate16Suite2 iterate16{&Iterate16};
  PF_WorldTransformSuite1 transform{&Copy};
  kova::test::FakeBroker broker;
  PF_SmartRenderCallbacks cb{&CheckoutLayer, &CheckinLayer, &CheckoutOutput};
  PF_SmartRenderInput smartIn{};
  // Holds the addresses of smartIn and cb in this same object, as the broker holds those of the
  // suites. A copied SmartHost would still point into the original, so tests use the fixture in
  // place.
  PF_SmartRenderExtra extra{&smartIn, &cb};
  PF_InData in{};
  PF_OutData out{};
  std::vector<PF_ParamDef> defs = std::vector<PF_ParamDef>(kova::kParamCount);
  std::vector<PF_ParamDef*> params = std::vector<PF_ParamDef*>(kova::kParamCount);

  SmartHost() {
    current = this;
    broker.Offer(kPFIterate8Suite, 2, &iterate);
    broker.Offer(kPFIterate16Suite, 2, &iterate16);
    broker.Offer(kPFWorldTransformSuite, 1, &transform);
    for (int i = kova::kParamFirstDeclared; i <= kova::kParamLastDeclared; ++i)
      defs[i] = kova::MakeParamDef(kova::ParamRowAt(i));
    // The pointers lead into defs: a test sets a parameter by writing defs, and whatever the
    // render writes through params can be read back there.
    for (int i = 0; i < kova::kParamCount; ++i) params[i] = &defs[i];
    in.pica_basicP = broker.basic();
    in.time_step = 1000;
    in.time_scale = 30000;
  }
  ~SmartHost() { current = nullptr; }

  // Records the context and counts the pass without calling the pixel function, so these tests say
  // which kernel width ran and with what values, but nothing about the pixels a kernel would
  // produce.
  static PF_Err Iterate(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void* refcon,
                        PF_IteratePixel8Func, PF_EffectWorld*) {
    current->seen = *static_cast<const kova::KOVARenderContext*>(refcon);
    ++current->passes;
    return PF_Err_NONE;
  }
  static PF_Err Iterate16(PF_InData*, A_long, A_long, PF_EffectWorld*, const PF_Rect*, void* refcon,
                          PF_IteratePixel16Func, PF_EffectWorld*) {
    current->seen = *static_cast<const kova::KOVARenderContext*>(refcon);
    ++current->passes16;
    return PF_Err_NONE;
  }
  static PF_Err Copy(PF_ProgPtr, PF_EffectWorld* src, PF_EffectWorld* dst, PF_Rect*, PF_Rect*) {
    return kova_test::CopyCommonRows(src, dst);
  }
  // Only layer 0 yields a world. Any other id gets a null world with no error, and is still
  // counted.
  static PF_Err CheckoutLayer(PF_ProgPtr, A_long id, PF_EffectWorld** w) {
    ++current->layerCheckouts;
    *w = id == 0 ? &current->input.world : nullptr;
    return PF_Err_NONE;
  }
  static PF_Err CheckinLayer(PF_ProgPtr, A_long) {
    ++current->layerCheckins;
    return PF_Err_NONE;
  }
  static PF_Err CheckoutOutput(PF_ProgPtr, PF_EffectWorld** w) {
    *w = &current->output.world;
    return PF_Err_NONE;
  }
};

TEST(SmartRender, OriginIsReadAsSigned16BitAndTheInputDescribesParameter0) {
  SmartHost host;
  host.in.output_origin_x = 12;
  // Bit 16 is set as well, so taking the whole value would give 131064. The low 16 bits are
  // 0xFFF8, or 65528, which read as signed is 65528 - 65536 = -8.
  host.in.output_origin_y = 0x1FFF8;  // −8 in its low 16 bits
  EXPECT_EQ(kova::SmartRender(&host.in, &host.out, host.params.data(), &host.extra), PF_Err_NONE);
  EXPECT_EQ(host.passes, 1);
  EXPECT_EQ(host.seen.outputOriginX, 12);
  EXPECT_EQ(host.seen.outputOriginY, -8);
  EXPECT_TRUE(host.seen.useWorldOrigin);
  // The fixture never puts the input into parameter 0, so equal data pointers show that
  // SmartRender filled it from the checked-out layer.
  EXPECT_EQ(host.defs[0].u.ld.data, host.input.world.data);
  EXPECT_EQ(host.layerCheckouts, 1);
  EXPECT_EQ(host.layerCheckins, 1);
}

TEST(SmartRender, MissingRecordsAre512) {
  SmartHost host;
  PF_SmartRenderExtra noCallbacks{&host.smartIn, nullptr};
  EXPECT_EQ(kova::SmartRender(nullptr, &host.out, host.params.data(), &host.extra), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::SmartRender(&host.in, &host.out, host.params.data(), nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::SmartRender(&host.in, &host.out, host.params.data(), &noCallbacks), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // The refusals come before any layer is checked out, so an early return leaves nothing to check
  // in.
  EXPECT_EQ(host.layerCheckouts, 0);
}

TEST(RenderInternal, EachMissingArgumentIs512) {
  SmartHost host;
  // Copied after the constructor has filled host.in, so it differs from the valid record in the
  // broker pointer alone.
  PF_InData noBroker = host.in;
  noBroker.pica_basicP = nullptr;
  PF_InData* in = &host.in;
  PF_OutData* out = &host.out;
  PF_ParamDef** params = host.params.data();
  PF_EffectWorld* output = &host.output.world;
  PF_EffectWorld* input = &host.input.world;
  const int smart = 0;
  // Each call spoils one argument and keeps the rest valid, so a failing line names the check that
  // is missing.
  EXPECT_EQ(kova::RenderInternal(nullptr, out, params, output, input, smart, 0), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::RenderInternal(in, nullptr, params, output, input, smart, 0), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::RenderInternal(in, out, nullptr, output, input, smart, 0), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::RenderInternal(in, out, params, nullptr, input, smart, 0), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::RenderInternal(in, out, params, output, nullptr, smart, 0), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::RenderInternal(&noBroker, out, params, output, input, smart, 0), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(host.passes, 0);
}


// A world the host names 'ae16' is a 16-bit world even without the deep flag:
// it goes through the 16-bit kernel, never the 8-bit one.
PF_Err NameEverything16(const PF_EffectWorld*, PF_PixelFormat* format) {
  *format = kova::kFmtARGB16;
  return PF_Err_NONE;
}

TEST(RenderInternal, AWorldNamed16BitGoesThroughThe16BitKernel) {
  SmartHost host;
  // The other entries stay null, so this test holds only while the render asks this suite for
  // nothing but the pixel format.
  PF_WorldSuite2 world2{};
  world2.PF_GetPixelFormat = &NameEverything16;
  host.broker.Offer(kPFWorldSuite, kPFWorldSuiteVersion2, &world2);
  // Rows are 32 bytes: 4 pixels of four 16-bit channels.
  TestImage input(4, 4, 4 * 8, 0x33), output(4, 4, 4 * 8);
  // RenderInternal is called directly here, so the test does the step SmartRender would otherwise
  // do and describes the input in parameter 0.
  host.defs[0].u.ld = input.world;
  EXPECT_EQ(kova::RenderInternal(&host.in, &host.out, host.params.data(), &output.world, &input.world, 0, 0),
            PF_Err_NONE);
  EXPECT_EQ(host.passes, 0);
  EXPECT_EQ(host.passes16, 1);
}

// In the editing host a frame in an effect-host format falls through to the
// normal pass over the output itself: the kernels must not scale their
// positions by a reduction that has no reduced world.
TEST(RenderInternal, EditingHostFallThroughKeepsNoReductionFactor) {
  SmartHost host;
  host.in.appl_id = A_long(kova::kApplIdPremiere);
  host.defs[kova::kParamInternalResolution].u.pd.value = 4;  // "Quarter"
  host.defs[0].u.ld = host.input.world;
  EXPECT_EQ(kova::RenderInternal(&host.in, &host.out, host.params.data(), &host.output.world, &host.input.world, 0, 0),
            PF_Err_NONE);
  // Fatal on purpose: without a pass, seen would still be all zeros and the checks below would be
  // judging a context no render had built.
  ASSERT_EQ(host.passes, 1);
  EXPECT_EQ(host.seen.downsampleFactor, 1);
  // The output is 4 x 4, so a quarter reduction would leave 1 x 1. Factor 1 with a size of 4 x 4
  // shows the popup's choice had no effect on this path.
  EXPECT_EQ(host.seen.lowResWidth, 4);
  EXPECT_EQ(host.seen.lowResHeight, 4);
  EXPECT_EQ(host.seen.lowResWorld, nullptr);
}

}  // namespace
