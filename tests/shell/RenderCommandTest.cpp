/*
 * Runs the Render command with fake host callbacks and a fake iterate suite, so no pixels are
 * produced. The suite notes which source buffer reaches it, and the check-out callbacks count
 * their calls. Together they show whether Render used the layer it was given or fetched one from
 * the host. The last test leaves out records and expects an error with no check-out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeBroker.h"
#include "shell/Handlers.h"
#include "shell/ParamIndex.h"

namespace {

// An 8-bit iterate suite that records the source world it is handed and renders nothing.
const void* g_passSource = nullptr;
// The source pointer identifies the buffer by address; the destination stays unwritten.
PF_Err RecordPass(PF_InData*, A_long, A_long, PF_EffectWorld* src, const PF_Rect*, void*, PF_IteratePixel8Func,
                  PF_EffectWorld*) {
  g_passSource = src ? src->data : nullptr;
  return PF_Err_NONE;
}
const PF_Iterate8Suite2 kRecordingIterate8{RecordPass};

// The callbacks are plain functions, so their counts live in globals that each test must reset
// before calling Render.
int g_checkouts = 0, g_checkins = 0;
std::vector<uint8_t> g_layerPixels(4 * 2 * 2, 0x5A);

// Hands out a 2x2 layer, 8 bytes per row, backed by g_layerPixels. An index other than 0 gets an
// error, so asking for the wrong parameter can't pass as success.
PF_Err Checkout(PF_ProgPtr, PF_ParamIndex index, A_long, A_long, A_u_long, PF_ParamDef* p) {
  ++g_checkouts;
  *p = PF_ParamDef{};
  p->param_type = PF_Param_LAYER;
  p->u.ld.data = g_layerPixels.data();
  p->u.ld.width = p->u.ld.height = 2;
  p->u.ld.rowbytes = 8;
  return index == 0 ? PF_Err_NONE : PF_Err_INVALID_INDEX;
}
PF_Err Checkin(PF_ProgPtr, PF_ParamDef*) {
  ++g_checkins;
  return PF_Err_NONE;
}

struct RenderCase {
  bool layerHasPixels;
  uint32_t applId;
  int checkouts;
  bool forceRerender;
};

class RenderCommand : public ::testing::TestWithParam<RenderCase> {};

TEST_P(RenderCommand, ChecksOutAnEmptyInputLayerAndFlagsEditingHost) {
  const RenderCase& c = GetParam();
  g_checkouts = g_checkins = 0;
  g_passSource = nullptr;
  kova::test::FakeBroker broker;
  broker.Offer(kPFIterate8Suite, kPFIterate8SuiteVersion2, &kRecordingIterate8);
  PF_InData in{};
  in.appl_id = A_long(c.applId);
  in.pica_basicP = broker.basic();
  in.inter.checkout_param = Checkout;
  in.inter.checkin_param = Checkin;
  PF_OutData out{};
  std::vector<uint8_t> own(16, 0x11), dst(16, 0);
  PF_ParamDef layer{};
  layer.u.ld.width = layer.u.ld.height = 2;
  layer.u.ld.rowbytes = 8;
  // Null pixel data with a valid size is what makes the input layer count as empty.
  layer.u.ld.data = c.layerHasPixels ? own.data() : nullptr;
  std::vector<PF_ParamDef> others(kova::kParamCount);
  std::vector<PF_ParamDef*> params(kova::kParamCount);
  for (int i = 0; i < kova::kParamCount; ++i) params[i] = &others[i];
  // Slot 0 is the input layer; the other slots point at zeroed definitions, so none is null.
  params[0] = &layer;
  PF_LayerDef output{};
  output.data = dst.data();
  output.width = output.height = 2;
  output.rowbytes = 8;

  EXPECT_EQ(kova::Render(&in, &out, params.data(), &output), PF_Err_NONE);
  EXPECT_EQ(g_checkouts, c.checkouts);
  // Every check-out must be matched by a check-in, hence the same expected number.
  EXPECT_EQ(g_checkins, c.checkouts);
  EXPECT_EQ((out.out_flags & PF_OutFlag_FORCE_RERENDER) != 0, c.forceRerender);
  // The frame rendered is the layer in use: its own pixels, or the checked-out ones.
  EXPECT_EQ(g_passSource, c.layerHasPixels ? static_cast<const void*>(own.data()) : g_layerPixels.data());
  EXPECT_EQ(broker.Balance(), 0);
}

// The four rows cross both conditions: missing pixels alone decide the check-out, and the host id
// alone decides the rerender flag.
INSTANTIATE_TEST_SUITE_P(Cases, RenderCommand,
                         ::testing::Values(RenderCase{true, kova::HostCode("FXTC"), 0, false},
                                           RenderCase{false, kova::HostCode("FXTC"), 1, false},
                                           RenderCase{true, kova::kApplIdPremiere, 0, true},
                                           RenderCase{false, kova::kApplIdPremiere, 1, true}));

TEST(RenderCommandRecords, MissingRecordsReachTheRendererCheck) {
  // This layer has no pixels, which with complete records leads to a check-out, so a zero count
  // shows that the missing record prevented it.
  PF_ParamDef layer{};
  PF_ParamDef* params[1] = {&layer};
  PF_LayerDef output{};
  PF_InData in{};
  in.inter.checkout_param = Checkout;
  in.inter.checkin_param = Checkin;
  PF_OutData out{};
  g_checkouts = 0;
  // No parameter array, no output record, no input record: no check-out, 512 from the renderer.
  EXPECT_EQ(kova::Render(&in, &out, nullptr, &output), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::Render(&in, nullptr, params, &output), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::Render(nullptr, &out, params, &output), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(g_checkouts, 0);
  // In the editing host a render without its parameter array sets no flag either.
  in.appl_id = A_long(kova::kApplIdPremiere);
  EXPECT_EQ(kova::Render(&in, &out, nullptr, &output), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(out.out_flags & PF_OutFlag_FORCE_RERENDER, 0);
  EXPECT_EQ(g_checkouts, 0);
}

}  // namespace
