// The parameters as the host keeps them after the effect's parameter set-up.
#include <gtest/gtest.h>

#include <vector>

#include "HostTestSupport.h"
#include "host/HostError.h"
#include "host/Session.h"

namespace kova::host {
namespace {

// The search starts at 1 because index 0 holds the input layer. With no match the result is -1,
// which the callers' ASSERT_GT(..., 0) stops before it is used as an index.
int FirstOfType(ParamStore& params, PF_ParamType type) {
  for (int i = 1; i < params.size(); ++i)
    if (params.Get(i).param_type == type) return i;
  return -1;
}

TEST(ParamStore, SetupGivesTheInputLayerAndEveryDeclaredParameter) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.Start(), 0);
  ParamStore& params = session.params();
  // The input layer at 0 plus 225 declared parameters make 226, so 225 is the last valid index and
  // 226 the first one refused.
  EXPECT_EQ(params.size(), 226);
  EXPECT_EQ(params.Get(0).param_type, PF_Param_LAYER);
  EXPECT_EQ(session.MakeInData({}).num_params, 226);
  EXPECT_EQ(params.Get(225).param_type, PF_Param_CHECKBOX);
  EXPECT_EQ(params.Get(11).param_type, PF_Param_POPUP);

  PF_ParamDef out{};
  EXPECT_EQ(params.Checkout(226, nullptr, &out), PF_Err_INVALID_INDEX);
  ASSERT_EQ(params.Checkout(225, nullptr, &out), 0);
  EXPECT_EQ(out.param_type, PF_Param_CHECKBOX);
  // Only the successful checkout counts: the refused one of index 226 must leave nothing to check
  // in, or this would be 2.
  EXPECT_EQ(params.outstanding(), 1);
  EXPECT_EQ(params.Checkin(&out), 0);
  EXPECT_EQ(params.outstanding(), 0);
}

TEST(ParamStore, SettingsApplyToSlidersPopupsCheckboxesAndColours) {
  Session session(test::BuiltModule(), HostOptions{Personality::EffectHost, 1});
  ASSERT_EQ(session.Start(), 0);
  ParamStore& params = session.params();
  const int slider = FirstOfType(params, PF_Param_FLOAT_SLIDER);
  const int group = FirstOfType(params, PF_Param_GROUP_START);
  ASSERT_GT(slider, 0);
  ASSERT_GT(group, 0);

  params.Set(ParamSetting::Parse(std::to_string(slider) + "=0.25"));
  EXPECT_EQ(params.Get(slider).u.fs_d.value, 0.25);
  params.Set(ParamSetting::Parse("225=0"));
  EXPECT_EQ(params.Get(225).u.bd.value, 0);
  params.Set(ParamSetting::Parse("11=2"));
  EXPECT_EQ(params.Get(11).u.pd.value, 2);
  // The four numbers are alpha, red, green, blue, so 200 lands in alpha and 1, 2, 3 in the
  // colours.
  params.Set(ParamSetting::Parse("24=200,1,2,3"));
  const PF_Pixel c = params.Get(24).u.cd.value;
  EXPECT_EQ((std::vector<int>{c.alpha, c.red, c.green, c.blue}), (std::vector<int>{200, 1, 2, 3}));

  // In order: popup item below the first and far past the last, a checkbox word, a slider text, a
  // group that takes no value, an index past the end, no "=", no index, three colour numbers
  // instead of four, and 256, one above the 8-bit range.
  const std::string bad[] = {"11=0", "11=100000", "225=maybe", std::to_string(slider) + "=x",
                             std::to_string(group) + "=1", "226=1", "7", "=3", "24=1,2,3", "24=1,2,3,256"};
  for (const std::string& text : bad) {
    try {
      // Parse and Set share the try block, so a text may be refused by either, as long as the
      // status is kExitBadInput.
      params.Set(ParamSetting::Parse(text));
      ADD_FAILURE() << text << " was accepted";
    } catch (const HostError& e) {
      EXPECT_EQ(e.status(), kExitBadInput) << text;
    }
  }
}

TEST(ParamStore, ValuesFlaggedAsChangedAreTakenBack) {
  ParamStore params;
  PF_ParamDef def{};
  def.param_type = PF_Param_FLOAT_SLIDER;
  def.u.fs_d.value = 1.0;
  // Position -1 appends. The two sliders land at 1 and 2, behind the entry a new store already has
  // at 0; an explicit position of 5 is refused.
  ASSERT_EQ(params.Add(-1, def), 0);
  ASSERT_EQ(params.Add(-1, def), 0);
  EXPECT_EQ(params.Add(5, def), PF_Err_INVALID_INDEX);
  std::vector<PF_ParamDef> live = params.Snapshot();
  live[1].u.fs_d.value = 2.0;  // changed without the flag: ignored
  live[2].u.fs_d.value = 3.0;
  live[2].uu.change_flags = PF_ChangeFlag_CHANGED_VALUE;
  EXPECT_EQ(params.TakeChanges(live), std::vector<int>{2});
  EXPECT_EQ(params.Get(1).u.fs_d.value, 1.0);
  EXPECT_EQ(params.Get(2).u.fs_d.value, 3.0);
}

}  // namespace
}  // namespace kova::host
