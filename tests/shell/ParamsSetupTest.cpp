/*
 * Checks ParamsSetup against a recording fake host whose add_param stores each definition. One run
 * compares the stored definitions with the parameter table, one makes a chosen append fail, and
 * one removes the records or the callback. A num_params still at its preset value shows that setup
 * did not write it.
 */
#include <gtest/gtest.h>

#include "shell/Handlers.h"
#include "shell/ParamTable.h"
#include "shell/RecordingHost.h"

namespace kova {
namespace {

using test::RecordingHost;

TEST(ParamsSetup, AppendsAll225InIndexOrderThenSetsNumParams) {
  RecordingHost host;
  ASSERT_EQ(ParamsSetup(&host.in_data, &host.out_data), PF_Err_NONE);
  ASSERT_EQ(host.defs.size(), 225u);
  for (size_t k = 0; k < host.defs.size(); ++k) {
    // Table indices start at 1, because index 0 is the input layer: k = 0 pairs with row 1, k =
    // 224 with row 225, and num_params is 225 + 1.
    const ParamRow& row = ParamRowAt(static_cast<int>(k) + 1);
    EXPECT_EQ(host.indices[k], -1) << "append " << k;
    EXPECT_EQ(host.defs[k].uu.id, row.disk_id) << "index " << row.index;
    EXPECT_EQ(host.defs[k].param_type, static_cast<PF_ParamType>(row.kind)) << "index " << row.index;
  }
  EXPECT_EQ(host.out_data.num_params, 226);
}

TEST(ParamsSetup, StopsAtTheFirstFailedAppend) {
  struct Case {
    int n;
    PF_Err err;
  };
  for (Case c : {Case{1, PF_Err_OUT_OF_MEMORY}, Case{12, PF_Err_INTERNAL_STRUCT_DAMAGED},
                 Case{225, PF_Err_BAD_CALLBACK_PARAM}}) {
    RecordingHost host;
    host.FailAt(c.n, c.err);
    // With n = 12, eleven definitions are stored and the twelfth call returns the error.
    EXPECT_EQ(ParamsSetup(&host.in_data, &host.out_data), c.err) << "n = " << c.n;
    EXPECT_EQ(host.calls, c.n) << "no call after the failure";
    EXPECT_EQ(host.defs.size(), static_cast<size_t>(c.n - 1));
    EXPECT_EQ(host.out_data.num_params, RecordingHost::kUntouched);
  }
}

TEST(ParamsSetup, RefusesMissingRecordsAndCallback) {
  RecordingHost host;
  EXPECT_EQ(ParamsSetup(nullptr, &host.out_data), PF_Err_INTERNAL_STRUCT_DAMAGED);
  EXPECT_EQ(ParamsSetup(&host.in_data, nullptr), PF_Err_INTERNAL_STRUCT_DAMAGED);
  host.in_data.inter.add_param = nullptr;
  EXPECT_EQ(ParamsSetup(&host.in_data, &host.out_data), PF_Err_BAD_CALLBACK_PARAM);
  EXPECT_EQ(host.out_data.num_params, RecordingHost::kUntouched);
}

}  // namespace
}  // namespace kova
