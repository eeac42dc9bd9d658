/*
 * Runs global set-up against fake host suites and checks the flags, formats and registration that
 * result. The application id in the input record selects the path: the effect host registers with
 * the plug-in manager, while the editing host declares pixel formats. The suite functions are
 * plain callbacks without a context argument for the test, so they record into file-level
 * variables, which the fixture resets where counts and formats are concerned before it offers the
 * suites.
 */
#include <gtest/gtest.h>

#include <vector>

#include "FakeBroker.h"
#include "shell/Handlers.h"

extern "C" PF_Err EffectMain(PF_Cmd cmd, PF_InData* in_data, PF_OutData* out_data, PF_ParamDef* params[],
                             PF_LayerDef* output, void* extra);

namespace {

std::vector<uint32_t> g_formats;
int g_clears = 0, g_wants = 0, g_registered = 0;
// Starts non-null so that finding null later proves Register was called with a null refcon.
void* g_refcon = reinterpret_cast<void*>(1);
std::string g_regName;

// Emptying the list as well means that a format added before the clear would be missing from the
// comparison.
PF_Err Clear(PF_ProgPtr) { ++g_clears; g_formats.clear(); return 0; }
PF_Err Add(PF_ProgPtr, PF_PixelFormat f) { g_formats.push_back(f); return 0; }
PF_Err Wants(PF_ProgPtr) { ++g_wants; return 0; }
PF_Err Register(void* refcon, const char* name, AEGP_PluginID* id) {
  ++g_registered;
  g_refcon = refcon;
  g_regName = name;
  *id = 7;
  return 0;
}

const PF_PixelFormatSuite1 kPixelFormats{Clear, Add, nullptr};
const PF_UtilitySuite kUtility{Wants};
const AEGP_UtilitySuite7 kAegp{Register};

class GlobalSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_formats.clear();
    g_clears = g_wants = g_registered = 0;
    broker.Offer(kPFPixelFormatSuite, 1, &kPixelFormats);
    broker.Offer(kPFUtilitySuite, 9, &kUtility);
    // Both versions share one function table, so g_wants cannot tell which was used; the broker's
    // acquire counts do.
    broker.Offer(kPFUtilitySuite, 4, &kUtility);
    broker.Offer(kAEGPUtilitySuite, 7, &kAegp);
    in.pica_basicP = broker.basic();
  }
  kova::test::FakeBroker broker;
  PF_InData in{};
  PF_OutData out{};
};

TEST_F(GlobalSetupTest, EffectHostRegistersWithThePluginManager) {
  in.appl_id = A_long(kova::HostCode("FXTC"));
  EXPECT_EQ(kova::GlobalSetup(&in, &out), PF_Err_NONE);
  EXPECT_EQ(out.my_version, 0x00091601u);
  EXPECT_EQ(uint32_t(out.out_flags), 0x6F188200u);
  EXPECT_EQ(uint32_t(out.out_flags2), 0x2A801410u);
  EXPECT_EQ(g_registered, 1);
  EXPECT_EQ(g_refcon, nullptr);
  EXPECT_EQ(g_regName, "KOVA");
  EXPECT_TRUE(g_formats.empty());
  EXPECT_EQ(broker.Balance(), 0);
}

TEST_F(GlobalSetupTest, EffectHostWithoutPluginManagerSuiteFailsBalanced) {
  broker.Withhold(kAEGPUtilitySuite, 7);
  // Goes through the entry point rather than GlobalSetup, so the code checked is the one the host
  // receives.
  EXPECT_EQ(EffectMain(PF_Cmd_GLOBAL_SETUP, &in, &out, nullptr, nullptr, nullptr), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(broker.Balance(), 0);
}

TEST_F(GlobalSetupTest, EditingHostDeclaresSixFormatsAndPrefersUtilityNine) {
  in.appl_id = A_long(kova::kApplIdPremiere);
  EXPECT_EQ(kova::GlobalSetup(&in, &out), PF_Err_NONE);
  EXPECT_EQ(uint32_t(out.out_flags), 0x04000040u);
  EXPECT_EQ(uint32_t(out.out_flags2), 0x00000400u);
  const std::vector<uint32_t> expected = {0x61726762u, 0x61726742u, 0x61724742u,
                                          0x4C614742u, 0x61797576u, 0x61795556u};
  // Compares whole vectors, so the order of declaration counts as well as the set of formats.
  EXPECT_EQ(g_formats, expected);
  EXPECT_EQ(g_clears, 1);
  EXPECT_EQ(g_wants, 1);
  EXPECT_EQ(broker.Acquired(kPFUtilitySuite, 9), 1);
  EXPECT_EQ(broker.Acquired(kPFUtilitySuite, 4), 0);
  EXPECT_EQ(g_registered, 0);
  EXPECT_EQ(broker.Balance(), 0);
}

TEST_F(GlobalSetupTest, EditingHostFallsBackToUtilityFourAndSkipsMissingSuites) {
  in.appl_id = A_long(kova::kApplIdPremiere);
  broker.Withhold(kPFUtilitySuite, 9);
  // Unlike the plug-in manager suite on the effect host, a missing pixel format suite is no error
  // here: set-up succeeds and declares no formats.
  broker.Withhold(kPFPixelFormatSuite, 1);
  EXPECT_EQ(kova::GlobalSetup(&in, &out), PF_Err_NONE);
  EXPECT_TRUE(g_formats.empty());
  EXPECT_EQ(g_wants, 1);
  EXPECT_EQ(broker.Acquired(kPFUtilitySuite, 4), 1);
  EXPECT_EQ(broker.Balance(), 0);
}

TEST(GlobalSetupRecords, MissingRecordsAre512) {
  PF_InData in{};
  PF_OutData out{};
  EXPECT_EQ(kova::GlobalSetup(nullptr, &out), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::GlobalSetup(&in, nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);
  // The about command has nowhere to write its message without both records.
  EXPECT_EQ(kova::About(nullptr, &out), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(kova::About(&in, nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);
}

}  // namespace
